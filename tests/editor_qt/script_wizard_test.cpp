// The script wizard's dialog on Qt's offscreen platform: the frame's "Scripting &Wizard"
// command (asked about unsaved text first), activities added with Submit, the fields that
// fill or enable others, the phone book's entries, and the settings Finish remembers.
#include "editor/qt/script_wizard.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "editor/core/wizard_script.h"
#include "editor/qt/script_edit.h"
#include "editor_qt_testing.h"
#include "support/ini_file.h"
#include "support/scramble.h"

using editor_testing::AnswerBox;
using editor_testing::TEditorWindow;
using editor_testing::WhenModal;
using testing_support::TTempDir;

namespace {

template <class T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

QLineEdit* Line(QWidget* w, const char* name) { return Child<QLineEdit>(w, name); }

std::vector<std::string> EditorText(TEditorWindow& w) {
  std::vector<std::string> lines;
  for (const QString& line : w.Frame().Editor()->toPlainText().split('\n')) lines.push_back(line.toStdString());
  return lines;
}

// A wizard shown (not modal) and active, so focus moves as a user's clicks would move it.
struct TShownWizard {
  TTempDir dir;
  std::string settings = dir.Str() + "/oltavo.ini";
  std::unique_ptr<editor_qt::TfrmScriptWizard> wizard;

  explicit TShownWizard(editor::TWizardDialDefaults defaults = {}) {
    editor_testing::App();
    wizard = std::make_unique<editor_qt::TfrmScriptWizard>(settings, defaults, nullptr);
    wizard->show();
    wizard->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
  }
  QWidget* W() { return wizard.get(); }
  void Choose(int activity) {
    Child<QTabWidget>(W(), "PageControl981")->setCurrentIndex(3);
    Child<QComboBox>(W(), "ComboBox2")->setCurrentIndex(activity);
  }
  QString Field(int activity, const char* which) {
    return QString("Activity%1%2").arg(activity).arg(which);
  }
  QLineEdit* ActivityLine(int activity, const char* which) {
    return W()->findChild<QLineEdit*>(Field(activity, which));
  }
  void Submit() { Child<QPushButton>(W(), "Button1")->click(); }
  QString Lines() { return Child<QPlainTextEdit>(W(), "Memo2")->toPlainText(); }
};

TEST(OltavoScriptWizard, FrameCommandBuildsTheScriptFromThePages) {
  TEditorWindow w;
  WhenModal([](QWidget* modal) {
    Line(modal, "Edit3")->setText("ftp.example.org");
    Child<QCheckBox>(modal, "CheckBox1")->setChecked(true);
    Child<QPlainTextEdit>(modal, "Memo1")->setPlainText("Nightly upload");
    auto* commands = Child<QComboBox>(modal, "ComboBox2");
    commands->setCurrentIndex(0);
    modal->findChild<QLineEdit*>("Activity0First")->setText("/pub");
    Child<QPushButton>(modal, "Button1")->click();
    Child<QPushButton>(modal, "BitBtn1")->click();
  });
  w.window->findChild<QAction*>("ScriptingWizard1")->trigger();
  editor::TWizardForm form;
  form.Description = {"Nightly upload"};
  form.DoNotDial = true;
  form.Host = "ftp.example.org";
  form.Activities = {"; Change remote working directory", "Remote-CD \"/pub\""};
  EXPECT_EQ(EditorText(w), editor::FinishScript(form));
  EXPECT_EQ(w.window->findChild<QLabel*>("lblSaveStatus")->text(), "<< Data changed >>");
  // Finish remembered the dial-up page.
  EXPECT_TRUE(support::TIniFile(w.settings).ReadBool("WizDial", "Do not", false));
}

TEST(OltavoScriptWizard, UnsavedTextIsAskedAboutBeforeTheWizardOpens) {
  TEditorWindow w;
  QTest::keyClicks(w.Frame().Editor(), "CONNECT");
  // Cancel: the wizard never opens and the text stays.
  std::string question;
  AnswerBox(QMessageBox::Cancel, &question);
  w.window->findChild<QAction*>("ScriptingWizard1")->trigger();
  EXPECT_FALSE(question.empty());
  EXPECT_EQ(w.Frame().Editor()->toPlainText(), "CONNECT");
  // No, then the wizard cancelled: an empty, changed document.
  bool wizardShown = false;
  AnswerBox(QMessageBox::No, nullptr, [&] {
    WhenModal([&](QWidget* modal) {
      wizardShown = modal->objectName() == "frmScriptWizard";
      Child<QPushButton>(modal, "BitBtn2")->click();
    });
  });
  w.window->findChild<QAction*>("ScriptingWizard1")->trigger();
  EXPECT_TRUE(wizardShown);
  EXPECT_EQ(w.Frame().Editor()->toPlainText(), "");
  EXPECT_EQ(w.window->findChild<QLabel*>("lblSaveStatus")->text(), "<< Data changed >>");
}

TEST(OltavoScriptWizard, ActivitiesClearFocusAndSubmitByTheTable) {
  TShownWizard s;
  auto* area = Child<QWidget>(s.W(), "pnlActivity");
  EXPECT_FALSE(area->isVisible());
  // Remote-CD: the field is cleared on selection and focused.
  s.Choose(0);
  EXPECT_TRUE(area->isVisible());
  QLineEdit* dir = s.ActivityLine(0, "First");
  dir->setText("/pub");
  s.Choose(1);
  s.Choose(0);
  EXPECT_EQ(dir->text(), "");
  EXPECT_TRUE(dir->hasFocus());
  // An empty field appends nothing, yet closes the area and clears the choice.
  s.Submit();
  EXPECT_EQ(s.Lines(), "");
  EXPECT_FALSE(area->isVisible());
  EXPECT_EQ(Child<QComboBox>(s.W(), "ComboBox2")->currentIndex(), -1);
  // ASCII: no fields, the Submit button has the focus.
  s.Choose(2);
  EXPECT_TRUE(Child<QPushButton>(s.W(), "Button1")->hasFocus());
  s.Submit();
  // Send: the destination is suggested from the local file when it is entered.
  s.Choose(8);
  s.ActivityLine(8, "First")->setText("\"/data/my file.txt\"");
  s.ActivityLine(8, "Second")->setFocus();
  EXPECT_EQ(s.ActivityLine(8, "Second")->text(), "my file.txt");
  s.Submit();
  // Wait seconds: 0 appends nothing; the spin box keeps its value for the next time.
  s.Choose(24);
  auto* seconds = s.W()->findChild<QSpinBox*>("Activity24First");
  ASSERT_NE(seconds, nullptr);
  EXPECT_EQ(seconds->value(), 10);
  seconds->setValue(0);
  s.Submit();
  // Append-Send: the remote file (second row) has the focus, the local one is written first.
  s.Choose(34);
  EXPECT_TRUE(s.ActivityLine(34, "Second")->hasFocus());
  s.ActivityLine(34, "First")->setText("/d/log");
  s.ActivityLine(34, "Second")->setText("all.log");
  s.Submit();
  EXPECT_EQ(s.Lines().toStdString(),
            "; Change to ASCII transfer\nASCII\n; Send a file to remote host\n"
            "send \"/data/my file.txt\" \"my file.txt\"\n; Append sending file\n"
            "Append-Send \"/d/log\" \"all.log\"");
  // The server type list stays disabled: the runner tells the family itself.
  s.Choose(30);
  EXPECT_FALSE(s.W()->findChild<QComboBox*>("Activity30First")->isEnabled());
  Child<QPushButton>(s.W(), "Button2")->click();
  EXPECT_FALSE(area->isVisible());
  if (testing_support::TakingScreenshots()) {
    s.Choose(8);
    s.ActivityLine(8, "First")->setText("/home/me/report.pdf");
    testing_support::SaveScreenshot(*s.W(), "script-wizard.png");
  }
}

TEST(OltavoScriptWizard, CheckBoxesEnableTheirFieldsAndThePasswordIsMaskedForRealLogins) {
  TShownWizard s;
  auto* doNotDial = Child<QCheckBox>(s.W(), "CheckBox1");
  doNotDial->setChecked(true);
  EXPECT_FALSE(Child<QComboBox>(s.W(), "ComboBox1")->isEnabled());
  EXPECT_FALSE(Line(s.W(), "Edit2")->isEnabled());
  doNotDial->setChecked(false);
  EXPECT_TRUE(Line(s.W(), "Edit1")->isEnabled());

  EXPECT_FALSE(Line(s.W(), "Edit8")->isEnabled());
  Child<QCheckBox>(s.W(), "CheckBox2")->setChecked(true);
  EXPECT_TRUE(Line(s.W(), "Edit8")->isEnabled());
  EXPECT_TRUE(Line(s.W(), "Edit10")->isEnabled());

  Child<QTabWidget>(s.W(), "PageControl981")->setCurrentIndex(2);
  EXPECT_EQ(Line(s.W(), "Edit4")->text(), "anonymous");
  EXPECT_EQ(Line(s.W(), "Edit6")->text(), "21");
  EXPECT_EQ(Line(s.W(), "Edit7")->text(), "60");
  auto* password = Line(s.W(), "Edit5");
  password->setFocus();
  EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
  Line(s.W(), "Edit4")->setText("alice");
  Line(s.W(), "Edit3")->setFocus();
  password->setFocus();
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

TEST(OltavoScriptWizard, DialEntriesComeFromThePhoneBook) {
  TTempDir home;  // the phone book lives in the home folder
  home.WriteFile("home/PhoneBook.ini",
                 "[Office]\nUp=true\nUser=alice\nPassword=pw1\n[Home]\nUp=true\nUser=bob\n");
  editor_testing::App();
  editor_qt::TfrmScriptWizard wizard(home.Str() + "/oltavo.ini", {}, nullptr);
  wizard.show();
  wizard.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
  auto* entries = Child<QComboBox>(&wizard, "ComboBox1");
  ASSERT_EQ(entries->count(), 2);
  EXPECT_EQ(entries->itemText(0), "Office");
  Child<QTabWidget>(&wizard, "PageControl981")->setCurrentIndex(1);
  // Leaving the field with an entry's name copies its login; an unknown name changes nothing.
  entries->setFocus();
  entries->setCurrentText("office");
  Line(&wizard, "Edit1")->setFocus();
  EXPECT_EQ(Line(&wizard, "Edit1")->text(), "alice");
  EXPECT_EQ(Line(&wizard, "Edit2")->text(), "pw1");
  entries->setFocus();
  entries->setCurrentText("Nowhere");
  Line(&wizard, "Edit1")->setFocus();
  EXPECT_EQ(Line(&wizard, "Edit1")->text(), "alice");
}

TEST(OltavoScriptWizard, RemembersTheDialFieldsAndTellsWhenAStoredPasswordIsUnreadable) {
  TTempDir dir;
  const std::string settings = dir.WriteFile(
      "oltavo.ini", "[WizDial]\r\nEntry=Home\r\nUser=carol\r\nPass=" +
                        support::ScrambleToHex("dialpw", support::PasswordKey) + "\r\n");
  editor_testing::App();
  {
    editor_qt::TfrmScriptWizard wizard(settings, {.AutoDial = false, .DialEntry = "", .DialUser = "",
                                                  .DialPass = "optpass"}, nullptr);
    EXPECT_EQ(Child<QComboBox>(&wizard, "ComboBox1")->currentText(), "Home");
    EXPECT_EQ(Line(&wizard, "Edit1")->text(), "carol");
    EXPECT_EQ(Line(&wizard, "Edit2")->text(), "dialpw");
    EXPECT_EQ(Line(&wizard, "Edit2")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Child<QLabel>(&wizard, "lblDialProblem")->isHidden());
  }
  dir.WriteFile("oltavo.ini", "[WizDial]\r\nEntry=Home\r\nPass=nothex!\r\n");
  editor_qt::TfrmScriptWizard wizard(settings, {.AutoDial = false, .DialEntry = "", .DialUser = "",
                                                .DialPass = "optpass"}, nullptr);
  EXPECT_EQ(Line(&wizard, "Edit2")->text(), "optpass");
  EXPECT_EQ(Child<QComboBox>(&wizard, "ComboBox1")->currentText(), "Home");
  EXPECT_FALSE(Child<QLabel>(&wizard, "lblDialProblem")->isHidden());
}

}  // namespace
