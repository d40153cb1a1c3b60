// The .ftp association in the editor's windows: the prompt at the first show, its "Don't show
// this again." box, and the System menu's items over the XDG folders of a temporary home.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/core/file_association.h"
#include "editor/core/program_files.h"
#include "editor/core/tool_commands.h"
#include "editor/qt/association_prompt.h"
#include "editor_qt_testing.h"
#include "support/ini_file.h"

using editor_testing::AnswerBox;
using editor_testing::App;
using editor_testing::WhenModal;

namespace {

struct TFreshStart {
  testing_support::TTempDir dir;
  std::string settings = editor_qt::SettingsFile();
  std::unique_ptr<editor_qt::TfrmOltavoMain> window;

  // Opens the main window; the prompt (if any) runs from Qt's loop right after the show.
  void Open() {
    App();
    window = std::make_unique<editor_qt::TfrmOltavoMain>("9.9", settings);
    window->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  QAction* Item(const char* name) { return window->findChild<QAction*>(name); }
  void OpenSystemMenu() { emit window->findChild<QMenu*>("System1")->aboutToShow(); }
};


// Answers the prompt: ticks the box when asked, then Yes or No.
void AnswerPrompt(bool yes, bool dontShowAgain, bool* shown, std::function<void()> then = nullptr) {
  WhenModal([=](QWidget* modal) {
    auto* prompt = dynamic_cast<editor_qt::TfrmAssignExtensions*>(modal);
    *shown = prompt != nullptr;
    if (prompt == nullptr) {
      modal->close();
      return;
    }
    EXPECT_EQ(prompt->windowTitle(), "Assign Extensions ?");
    testing_support::SaveScreenshot(*prompt, "association-prompt.png");
    prompt->findChild<QCheckBox*>("cbxDont")->setChecked(dontShowAgain);
    if (then) then();
    if (yes) prompt->accept();
    else prompt->reject();
  });
}

TEST(OltavoAssociation, NoWithDontShowAgainIsRememberedAndAssociatesNothing) {
  TFreshStart start;
  bool shown = false;
  AnswerPrompt(false, true, &shown);
  start.Open();
  ASSERT_TRUE(shown);
  EXPECT_FALSE(editor::IsAssociated(editor::RunnerProgram()));
  EXPECT_FALSE(support::TIniFile(start.settings).ReadBool("Dialogs", "FileAssociations", true));

  // The next start asks nothing. The watch closes a prompt that comes anyway; it ends with
  // this test, so it cannot answer the next test's prompt.
  start.window.reset();
  bool shownAgain = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shownAgain = true;
      modal->close();
    }
  });
  watch.start(5);
  start.Open();
  EXPECT_FALSE(shownAgain);
}

TEST(OltavoAssociation, YesRegistersAndTheSystemMenuRemovesIt) {
  TFreshStart start;
  bool shown = false;
  std::string confirmation;
  // The confirmation box follows the prompt.
  AnswerPrompt(true, false, &shown, [&] { AnswerBox(QMessageBox::Ok, &confirmation); });
  start.Open();
  for (int i = 0; i < 50 && confirmation.empty(); ++i) QTest::qWait(20);
  ASSERT_TRUE(shown);
  EXPECT_EQ(confirmation, editor::kRegisteredMessage);
  EXPECT_TRUE(editor::IsAssociated(editor::RunnerProgram()));
  EXPECT_TRUE(support::TIniFile(start.settings).ReadBool("Dialogs", "FileAssociations", true));

  start.OpenSystemMenu();
  EXPECT_FALSE(start.Item("AssignFTPfiletoOltavo1")->isEnabled());
  EXPECT_TRUE(start.Item("RemoveFTPassignment1")->isEnabled());

  std::string warning;
  AnswerBox(QMessageBox::Ok, &warning);
  start.Item("RemoveFTPassignment1")->trigger();
  EXPECT_EQ(warning, editor::kUnregisteredMessage);
  EXPECT_FALSE(editor::IsAssociated(editor::RunnerProgram()));
  start.OpenSystemMenu();
  EXPECT_TRUE(start.Item("AssignFTPfiletoOltavo1")->isEnabled());
  EXPECT_FALSE(start.Item("RemoveFTPassignment1")->isEnabled());
}

}  // namespace
