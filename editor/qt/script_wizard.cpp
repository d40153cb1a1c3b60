/*
 * Builds the wizard dialog: a painted banner on the left, and four tabs with Finish and Cancel
 * below. The constructor builds every tab, fills the dial-up list from the phone book, then loads
 * the remembered fields from the settings file and shows them, with any load problem under the
 * dial-up fields. On the Activity tab, choosing a command shows that command's page, and Submit
 * appends the lines editor::SubmitLines makes from its fields to the activity memo. An event
 * filter reacts to focus on the host password, each activity page's second line and the dial
 * entry. Finish saves the fields, builds the script and accepts.
 */
#include "editor/qt/script_wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/qt/wizard_activity_page.h"
#include "support/phone_book.h"
#include "support/text.h"
#include "support/text_lines.h"

namespace editor_qt {

namespace {

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

std::vector<std::string> LinesOf(const QPlainTextEdit* memo) {
  return support::SplitTextLines(memo->toPlainText().toStdString());
}

// The banner down the dialog's left side.
class TWizardBanner : public QWidget {
 public:
  // A fixed 56-pixel width keeps the banner from taking space as the dialog is resized.
  explicit TWizardBanner(QWidget* parent) : QWidget(parent) {
    setObjectName("pnlBanner");
    setFixedWidth(56);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0, 32, 128));
    gradient.setColorAt(1, QColor(96, 160, 255));
    p.fillRect(rect(), gradient);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPointSize(16);
    p.setFont(font);
    // Rotating by -90 degrees makes the text run upward from 12 pixels above the bottom. The
    // glyphs then extend left of the baseline, so the +8 moves the baseline right of the middle to
    // centre them.
    p.translate(width() / 2.0 + 8, height() - 12);
    p.rotate(-90);
    p.drawText(0, 0, "Scripting Wizard");
  }
};

QLineEdit* AddLine(QFormLayout* form, const char* label, const char* name, QWidget* parent) {
  auto* line = new QLineEdit(parent);
  line->setObjectName(name);
  form->addRow(label, line);
  return line;
}

}  // namespace

TfrmScriptWizard::TfrmScriptWizard(const std::string& settingsFile,
                                   const editor::TWizardDialDefaults& defaults, QWidget* parent)
    : QDialog(parent), settingsFile_(settingsFile) {
  setObjectName("frmScriptWizard");
  setWindowTitle("Scripting Wizard");
  resize(472, 351);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 6, 6);
  outer->addWidget(new TWizardBanner(this));
  auto* right = new QVBoxLayout;
  outer->addLayout(right, 1);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl981");
  pages_->addTab(BuildDescription(), "Description");
  pages_->addTab(BuildDialup(), "Dialup");
  pages_->addTab(BuildHost(), "Host");
  pages_->addTab(BuildActivity(), "Activity");
  right->addWidget(pages_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* finish = new QPushButton("Finish", this);
  finish->setObjectName("BitBtn1");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("BitBtn2");
  buttons->addWidget(finish);
  buttons->addWidget(cancel);
  right->addLayout(buttons);
  connect(finish, &QPushButton::clicked, this, &TfrmScriptWizard::Finish);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The phone book's entries; one that cannot be read leaves the list empty.
  if (auto book = support::LoadPhoneBook(support::PhoneBookPath())) {
    // Only names go into the list; user and password are read from the phone book again when an
    // entry is chosen or the field is left.
    for (const auto& entry : book.Value().Entries) dialEntry_->addItem(ToQ(entry.Name));
  }
  // Fields are shown only now, once every Build call has made the widgets ShowForm writes into and
  // the phone book list is filled.
  editor::TWizardForm form;
  const std::string problem = editor::LoadWizardSettings(settingsFile_, defaults, form);
  ShowForm(form, problem);
  pages_->setCurrentIndex(0);
}

TfrmScriptWizard::~TfrmScriptWizard() = default;

QWidget* TfrmScriptWizard::BuildDescription() {
  auto* page = new QWidget(this);
  page->setObjectName("TabSheet981");
  auto* column = new QVBoxLayout(page);
  column->addWidget(new QLabel("You can write a free text description about the script and it's purpose:", page));
  description_ = new QPlainTextEdit(page);
  description_->setObjectName("Memo1");
  column->addWidget(description_, 1);
  return page;
}

QWidget* TfrmScriptWizard::BuildDialup() {
  auto* page = new QWidget(this);
  page->setObjectName("TabSheet982");
  auto* form = new QFormLayout(page);
  doNotDial_ = new QCheckBox("Do not dial up!", page);
  doNotDial_->setObjectName("CheckBox1");
  form->addRow(doNotDial_);
  dialEntry_ = new QComboBox(page);
  dialEntry_->setObjectName("ComboBox1");
  // The list is editable so a name not in the phone book can be typed; the filter fills user and
  // password when the field loses focus.
  dialEntry_->setEditable(true);
  dialEntry_->installEventFilter(this);
  form->addRow("Dial up entry:", dialEntry_);
  dialUser_ = AddLine(form, "Username:", "Edit1", page);
  dialPass_ = AddLine(form, "Password:", "Edit2", page);
  dialPass_->setEchoMode(QLineEdit::Password);
  dialProblem_ = new QLabel(page);
  dialProblem_->setObjectName("lblDialProblem");
  dialProblem_->setWordWrap(true);
  dialProblem_->setStyleSheet("color: #c00000;");
  form->addRow(dialProblem_);
  // setChecked emits toggled only on a change. The fields start enabled, which matches an
  // unchecked box, so ShowForm needs no extra step for them.
  connect(doNotDial_, &QCheckBox::toggled, this, [this](bool checked) {
    for (QWidget* w : {static_cast<QWidget*>(dialEntry_), static_cast<QWidget*>(dialUser_),
                       static_cast<QWidget*>(dialPass_)})
      w->setEnabled(!checked);
  });
  // Choosing an entry from the list counts as leaving the field with it.
  connect(dialEntry_, &QComboBox::activated, this, [this] { FillFromDialEntry(); });
  return page;
}

QWidget* TfrmScriptWizard::BuildHost() {
  auto* page = new QWidget(this);
  page->setObjectName("TabSheet983");
  auto* form = new QFormLayout(page);
  host_ = AddLine(form, "FTP Host:", "Edit3", page);
  user_ = AddLine(form, "User login:", "Edit4", page);
  password_ = AddLine(form, "Password:", "Edit5", page);
  // The filter picks the echo mode each time this field gets focus, from the login typed at that
  // moment.
  password_->installEventFilter(this);
  port_ = AddLine(form, "Port:", "Edit6", page);
  timeout_ = AddLine(form, "Timeout [seconds]:", "Edit7", page);
  viaProxy_ = new QCheckBox("Connect via Proxy:", page);
  viaProxy_->setObjectName("CheckBox2");
  form->addRow(viaProxy_);
  proxy_ = AddLine(form, "Proxy:", "Edit8", page);
  proxyPort_ = AddLine(form, "Port:", "Edit10", page);
  connect(viaProxy_, &QCheckBox::toggled, this, [this](bool checked) {
    proxy_->setEnabled(checked);
    proxyPort_->setEnabled(checked);
  });
  return page;
}

QWidget* TfrmScriptWizard::BuildActivity() {
  auto* page = new QWidget(this);
  page->setObjectName("TabSheet984");
  auto* column = new QVBoxLayout(page);
  auto* box = new QWidget(page);
  auto* boxRow = new QHBoxLayout(box);
  boxRow->setContentsMargins(0, 0, 0, 0);
  boxRow->addWidget(new QLabel("[ Action/Command ]  Select a command:", box));
  commands_ = new QComboBox(box);
  commands_->setObjectName("ComboBox2");
  commands_->setMaxVisibleItems(20);
  // Combo entries and activity pages come from the same WizardActivities list in the same order,
  // so one index names both the command and its page.
  for (const auto& row : editor::WizardActivities()) commands_->addItem(QString::fromUtf8(row.Item.data(), row.Item.size()));
  // Starts with no command chosen, so no activity page is open.
  commands_->setCurrentIndex(-1);
  boxRow->addWidget(commands_, 1);
  column->addWidget(box);

  activityArea_ = new QWidget(page);
  activityArea_->setObjectName("pnlActivity");
  auto* area = new QVBoxLayout(activityArea_);
  area->setContentsMargins(0, 0, 0, 0);
  activityPages_ = new QStackedWidget(activityArea_);
  int index = 0;
  for (const auto& row : editor::WizardActivities()) {
    auto* activity = new TActivityPage(row, index++, activityPages_);
    // Only the second line of each page is watched, so it can be filled on focus from that page's
    // fields.
    if (QLineEdit* second = activity->SecondLine()) second->installEventFilter(this);
    activities_.push_back(activity);
    activityPages_->addWidget(activity);
  }
  area->addWidget(activityPages_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  submit_ = new QPushButton("&Submit!", activityArea_);
  submit_->setObjectName("Button1");
  auto* cancel = new QPushButton("&Cancel", activityArea_);
  cancel->setObjectName("Button2");
  buttons->addWidget(submit_);
  buttons->addWidget(cancel);
  area->addLayout(buttons);
  // Hidden until SelectActivity opens it for a chosen command.
  activityArea_->hide();
  column->addWidget(activityArea_);

  activityLines_ = new QPlainTextEdit(page);
  activityLines_->setObjectName("Memo2");
  activityLines_->setLineWrapMode(QPlainTextEdit::NoWrap);
  column->addWidget(activityLines_, 1);

  // CloseActivity sets the index to -1, which also arrives here and stops at SelectActivity's
  // range check.
  connect(commands_, &QComboBox::currentIndexChanged, this, &TfrmScriptWizard::SelectActivity);
  connect(submit_, &QPushButton::clicked, this, &TfrmScriptWizard::Submit);
  connect(cancel, &QPushButton::clicked, this, &TfrmScriptWizard::CloseActivity);
  return page;
}

// The description and activity memos are left as they are.
void TfrmScriptWizard::ShowForm(const editor::TWizardForm& form, const std::string& problem) {
  doNotDial_->setChecked(form.DoNotDial);
  dialEntry_->setCurrentText(ToQ(form.DialEntry));
  dialUser_->setText(ToQ(form.DialUser));
  dialPass_->setText(ToQ(form.DialPass));
  dialProblem_->setText(ToQ(problem));
  dialProblem_->setVisible(!problem.empty());
  host_->setText(ToQ(form.Host));
  user_->setText(ToQ(form.User));
  password_->setText(ToQ(form.Password));
  port_->setText(ToQ(form.Port));
  timeout_->setText(ToQ(form.Timeout));
  viaProxy_->setChecked(form.ViaProxy);
  proxy_->setText(ToQ(form.Proxy));
  proxyPort_->setText(ToQ(form.ProxyPort));
  // These two are also set directly because setting an unchecked box to unchecked emits no
  // toggled, and the fields would stay enabled.
  proxy_->setEnabled(form.ViaProxy);
  proxyPort_->setEnabled(form.ViaProxy);
}

// Reads every field back into a form; both memos are split into lines with
// support::SplitTextLines.
editor::TWizardForm TfrmScriptWizard::FormOfFields() const {
  editor::TWizardForm form;
  form.Description = LinesOf(description_);
  form.DoNotDial = doNotDial_->isChecked();
  form.DialEntry = dialEntry_->currentText().toStdString();
  form.DialUser = dialUser_->text().toStdString();
  form.DialPass = dialPass_->text().toStdString();
  form.Host = host_->text().toStdString();
  form.User = user_->text().toStdString();
  form.Password = password_->text().toStdString();
  form.Port = port_->text().toStdString();
  form.Timeout = timeout_->text().toStdString();
  form.ViaProxy = viaProxy_->isChecked();
  form.Proxy = proxy_->text().toStdString();
  form.ProxyPort = proxyPort_->text().toStdString();
  form.Activities = LinesOf(activityLines_);
  return form;
}

bool TfrmScriptWizard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched == password_) {
    // An anonymous login's password is an e-mail address: shown in clear.
    const bool anonymous = support::SameText(user_->text().toStdString(), editor::kWizardAnonymous);
    password_->setEchoMode(anonymous ? QLineEdit::Normal : QLineEdit::Password);
  } else if (event->type() == QEvent::FocusIn) {
    const int index = commands_->currentIndex();
    // Only the open page's second line is filled. A focus event from another page's line, or one
    // that comes with no command chosen, is passed on unchanged.
    if (index >= 0 && activities_[index]->SecondLine() == watched) {
      const std::string second =
          editor::SecondFieldOnEnter(static_cast<size_t>(index), activities_[index]->Fields());
      activities_[index]->SecondLine()->setText(ToQ(second));
    }
  } else if (event->type() == QEvent::FocusOut && watched == dialEntry_) {
    FillFromDialEntry();
  }
  // Each event, handled or not, goes on to the base filter.
  return QDialog::eventFilter(watched, event);
}

// Reloads the phone book on each call, so edits made to it while the dialog is open are seen.
void TfrmScriptWizard::FillFromDialEntry() {
  const std::string name = dialEntry_->currentText().toStdString();
  // An empty field leaves the dial user and password as they are.
  if (name.empty()) return;
  // An entry that does not exist, or a phone book that cannot be read, changes nothing.
  const auto book = support::LoadPhoneBook(support::PhoneBookPath());
  if (!book) return;
  if (const support::TPhoneBookEntry* entry = book.Value().Find(name)) {
    dialUser_->setText(ToQ(entry->User));
    dialPass_->setText(ToQ(entry->Password));
  }
}

void TfrmScriptWizard::SelectActivity(int index) {
  // The range check turns away the -1 that CloseActivity sets, and any index past the built pages.
  if (index < 0 || index >= static_cast<int>(activities_.size())) return;
  const editor::TWizardActivity& row = editor::WizardActivities()[static_cast<size_t>(index)];
  TActivityPage* page = activities_[static_cast<size_t>(index)];
  activityArea_->show();
  activityPages_->setCurrentWidget(page);
  page->Clear(row.Clear);
  // With Submit as the default button, Enter on the activity page submits it; CloseActivity clears
  // this again.
  submit_->setDefault(true);
  // A row asking for Submit focuses the button; otherwise the page names its own field, and a null
  // target leaves the focus where it is.
  QWidget* focus = row.Focus == editor::TWizardFocus::Submit ? submit_ : page->FocusTarget(row.Focus);
  if (focus != nullptr) focus->setFocus();
}

void TfrmScriptWizard::Submit() {
  const int index = commands_->currentIndex();
  // With no command chosen nothing is appended, but the page is still closed.
  if (index >= 0) {
    const auto lines =
        editor::SubmitLines(static_cast<size_t>(index), activities_[static_cast<size_t>(index)]->Fields());
    for (const std::string& line : lines) activityLines_->appendPlainText(ToQ(line));
  }
  CloseActivity();
}

void TfrmScriptWizard::CloseActivity() {
  // Clearing the index, hiding the area and dropping the default button undo what SelectActivity
  // set.
  commands_->setCurrentIndex(-1);
  activityArea_->hide();
  submit_->setDefault(false);
}

void TfrmScriptWizard::Finish() {
  const editor::TWizardForm form = FormOfFields();
  // The script is built either way; only the remembered fields are lost.
  if (auto saved = editor::SaveWizardSettings(settingsFile_, form); !saved)
    QMessageBox::warning(this, "Scripting Wizard",
                         "The wizard's settings could not be saved:\n" + ToQ(saved.Error().Message));
  // result_ is filled before accept so RunScriptWizard can read it after exec returns.
  result_ = editor::FinishScript(form);
  accept();
}

std::vector<std::string> RunScriptWizard(const std::string& settingsFile,
                                         const editor::TWizardDialDefaults& defaults, QWidget* parent) {
  TfrmScriptWizard wizard(settingsFile, defaults, parent);
  // Cancel, or closing the dialog, yields an empty list.
  if (wizard.exec() != QDialog::Accepted) return {};
  return wizard.Result();
}

}  // namespace editor_qt
