/*
 * Builds the credentials dialog and hands it to a TPendingDialog, which shows it at once and
 * answers through ILoginPrompt. When the dialog finishes, the answer function copies both fields
 * into answeredUser_ and answeredPassword_. User() and Password() then read those copies, and only
 * after an accept; the line edits are never read again.
 */
#include "runner/ui/qt/login_prompt.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "runner/ui/qt/pending_dialog.h"

namespace runner_ui_qt {

namespace {

// The form takes ownership of the edit, and the object name lets it be found by name.
QLineEdit* AddEdit(QFormLayout& form, const char* caption, const char* name, const std::string& text) {
  auto* edit = new QLineEdit(QString::fromStdString(text));
  edit->setObjectName(name);
  form.addRow(caption, edit);
  return edit;
}

class TLoginPrompt : public runner_ui::ILoginPrompt {
 public:
  TLoginPrompt(const std::string& user, const std::string& password) {
    auto dialog = std::make_unique<QDialog>();
    dialog->setObjectName("frmInputPassword");
    dialog->setWindowTitle("Password needed...");
    auto* column = new QVBoxLayout(dialog.get());
    auto* text = new QLabel("Access to the FTP host was denied, please provide a valid USER and PASSWORD:");
    text->setWordWrap(true);
    column->addWidget(text);
    auto* form = new QFormLayout;
    user_ = AddEdit(*form, "Username:", "edtUsername", user);
    password_ = AddEdit(*form, "Password:", "edtPassword", password);
    password_->setEchoMode(QLineEdit::Password);
    column->addLayout(form);
    AddOkCancel(*dialog, *column);
    // The edits are read once, when the answer is given.
    pending_ = std::make_unique<TPendingDialog>(std::move(dialog), QDialog::Accepted, [this](QDialog& d) {
      // Cancel, the close box and Escape all reject, so the answer is empty and Accepted() is
      // false. Close() finishes with Accepted, which counts as OK with whatever the fields hold.
      if (d.result() != QDialog::Accepted) return std::string();
      answeredUser_ = user_->text().toStdString();
      answeredPassword_ = password_->text().toStdString();
      return std::string("ok");
    });
    // TPendingDialog's constructor has already shown the dialog, so the focus can go to the user
    // name field now.
    user_->setFocus();
  }

  bool Done() const override { return pending_->Done(); }
  // Answer() is empty until Done(), so this is false while the prompt is still open.
  bool Accepted() const override { return pending_->Answer() == "ok"; }
  std::string User() const override { return Accepted() ? answeredUser_ : std::string(); }
  std::string Password() const override { return Accepted() ? answeredPassword_ : std::string(); }

 private:
  QLineEdit* user_;
  QLineEdit* password_;
  std::string answeredUser_, answeredPassword_;
  std::unique_ptr<TPendingDialog> pending_;  // last: its answer reads the members above
};

}  // namespace

std::unique_ptr<runner_ui::ILoginPrompt> OpenLoginPrompt(const std::string& user, const std::string& password) {
  return std::make_unique<TLoginPrompt>(user, password);
}

}  // namespace runner_ui_qt
