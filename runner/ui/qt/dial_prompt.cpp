/*
 * Builds the dial-up prompt as a QDialog and hands it to TPendingDialog, whose callback runs when
 * the dialog closes and captures the answer. On construction the last entry and user name are
 * restored from Corvane.ini. Editing or picking an entry reloads the phone book and fills the user
 * name and password from it. Accepted() checks the pending answer for "ok", and the three
 * accessors return the captured texts only in that case.
 */
#include "runner/ui/qt/dial_prompt.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "runner/ui/qt/centre.h"
#include "runner/ui/qt/pending_dialog.h"
#include "support/home_folder.h"
#include "support/ini_file.h"
#include "support/phone_book.h"

namespace runner_ui_qt {

namespace {

constexpr const char* kSection = "DialInformation";

support::TIniFile KeptTexts() { return support::TIniFile(support::HomeFolder() + "/Corvane.ini"); }

// One INI line each: a line end would start a key of its own.
std::string OneLine(const QString& text) {
  std::string line = text.toStdString();
  // For example, "a\r\nb" is kept as "ab".
  std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
  return line;
}

QLabel* BoldText() {
  auto* text = new QLabel(
      "You need to connect to the Internet to proceed. Please provide the below information to be able to connect:");
  QFont bold = text->font();
  bold.setBold(true);
  text->setFont(bold);
  text->setWordWrap(true);
  return text;
}

class TDialPrompt : public runner_ui::IDialPrompt {
 public:
  TDialPrompt(const std::vector<std::string>& entries, const std::string& user) {
    auto dialog = std::make_unique<QDialog>();
    dialog->setObjectName("frmInputDialEntry");
    dialog->setWindowTitle("Internet connection needed...");
    auto* column = new QVBoxLayout(dialog.get());
    column->addWidget(BoldText());
    auto* form = new QFormLayout;
    entry_ = new QComboBox;
    entry_->setObjectName("cbxDialEntry");
    entry_->setEditable(true);
    for (const std::string& e : entries) entry_->addItem(QString::fromStdString(e));
    form->addRow("Dial Entry:", entry_);
    user_ = new QLineEdit(QString::fromStdString(user));
    user_->setObjectName("edtUsername");
    form->addRow("Username:", user_);
    password_ = new QLineEdit;
    password_->setObjectName("edtPassword");
    password_->setEchoMode(QLineEdit::Password);
    form->addRow("Password:", password_);
    column->addLayout(form);
    AddOkCancel(*dialog, *column);
    RestoreKept();
    // Leaving the typed entry or picking one from the list both refill the credentials. The
    // connection handles are kept so that the destructor can cut them.
    left_ = QObject::connect(entry_->lineEdit(), &QLineEdit::editingFinished, dialog.get(), [this] { FillFromPhoneBook(); });
    chosen_ = QObject::connect(entry_, &QComboBox::activated, dialog.get(), [this] { FillFromPhoneBook(); });
    dialog->setMinimumWidth(380);
    dialog->adjustSize();
    CentreOnScreen(*dialog);
    // Keep runs before the result is checked, so the entry and user name are stored after Cancel
    // too. Only OK copies the three texts and marks the answer "ok".
    pending_ = std::make_unique<TPendingDialog>(std::move(dialog), QDialog::Accepted, [this](QDialog& d) {
      Keep();
      if (d.result() != QDialog::Accepted) return std::string();
      answered_ = {entry_->currentText().toStdString(), user_->text().toStdString(), password_->text().toStdString()};
      return std::string("ok");
    });
    (user_->text().isEmpty() ? static_cast<QWidget*>(user_) : password_)->setFocus();
  }

  // The closing dialog moves the focus out of the list: that is no choice of the user's.
  ~TDialPrompt() override {
    QObject::disconnect(left_);
    QObject::disconnect(chosen_);
  }

  bool Done() const override { return pending_->Done(); }
  // This stays false until the dialog is closed with OK, so Entry, User and Password return empty
  // strings before then.
  bool Accepted() const override { return pending_->Answer() == "ok"; }
  std::string Entry() const override { return Accepted() ? answered_.entry : std::string(); }
  std::string User() const override { return Accepted() ? answered_.user : std::string(); }
  std::string Password() const override { return Accepted() ? answered_.password : std::string(); }

 private:
  // The entry's stored user name and password, when the phone book has that entry.
  void FillFromPhoneBook() {
    const std::string name = entry_->currentText().toStdString();
    // An empty entry leaves whatever the user typed.
    if (name.empty()) return;
    const support::Result<support::TPhoneBook> book = support::LoadPhoneBook(support::PhoneBookPath());
    // An unreadable phone book counts as a missing entry, which clears both fields. An entry
    // without a saved password clears only the password.
    const support::TPhoneBookEntry* found = book ? book.Value().Find(name) : nullptr;
    user_->setText(found != nullptr ? QString::fromStdString(found->User) : QString());
    password_->setText(found != nullptr && found->PasswordSaved ? QString::fromStdString(found->Password) : QString());
  }

  // What the last prompt kept: the entry (with the phone book's password for it), then the user.
  void RestoreKept() {
    const support::TIniFile ini = KeptTexts();
    // Only stored keys override anything; without them the list shows its first item and the user
    // name passed in stays.
    if (ini.ValueExists(kSection, "Entry")) {
      entry_->setCurrentText(QString::fromStdString(ini.ReadString(kSection, "Entry", "")));
      FillFromPhoneBook();
    }
    // This is applied after the phone-book fill, so the stored user name wins over the entry's own
    // one.
    if (ini.ValueExists(kSection, "Username"))
      user_->setText(QString::fromStdString(ini.ReadString(kSection, "Username", "")));
  }

  // A home folder that cannot be written costs the kept texts, not the dial.
  void Keep() {
    support::TIniFile ini = KeptTexts();
    (void)ini.WriteString(kSection, "Entry", OneLine(entry_->currentText()));
    (void)ini.WriteString(kSection, "Username", OneLine(user_->text()));
  }

  QComboBox* entry_;
  QLineEdit* user_;
  QLineEdit* password_;
  QMetaObject::Connection left_, chosen_;
  // These are copies taken at close, so the accessors no longer read the dialog's widgets.
  struct {
    std::string entry, user, password;
  } answered_;
  std::unique_ptr<TPendingDialog> pending_;  // last: its answer reads the members above
};

}  // namespace

std::unique_ptr<runner_ui::IDialPrompt> OpenDialPrompt(const std::vector<std::string>& entries,
                                                      const std::string& user) {
  return std::make_unique<TDialPrompt>(entries, user);
}

}  // namespace runner_ui_qt
