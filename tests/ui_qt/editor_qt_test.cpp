// EDITTEXT and EDITFILE with the window front end: the editor opens while the loop goes on,
// OK puts the edit into the variable (and into the file, replaced whole), Cancel leaves both
// as they were, and a file that cannot be written keeps its old bytes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <functional>

#include "support/text.h"
#include "tests/ui_qt/qt_run.h"

using qt_testing::SaveScreenshot;
using qt_testing::TQtRun;

namespace {

QDialog* OpenEditor() { return qt_testing::VisibleTopLevel<QDialog>("TextEdit"); }

QPlainTextEdit* Edit(QDialog& editor) { return editor.findChild<QPlainTextEdit*>("RichEdit1"); }

void Press(QDialog& editor, QDialogButtonBox::StandardButton which) {
  QTest::mouseClick(editor.findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

// Runs `statement`; `user` acts on the editor once it is up (a few loop turns later).
void WithEditor(TQtRun& run, const std::string& statement, const std::function<void(QDialog&)>& user) {
  bool seen = false;
  support::TTimer timer(run.loop, 20, [&] {
    QDialog* editor = OpenEditor();
    if (editor == nullptr || seen) return;
    seen = true;
    user(*editor);
  });
  run.Do(statement);
  EXPECT_TRUE(seen) << statement;
  EXPECT_EQ(OpenEditor(), nullptr) << "the editor is still up after " << statement;
}

}  // namespace

TEST(EditorQt, EditTextGivesTheEditedLinesOrKeepsTheTextOnCancel) {
  TQtRun run("");
  WithEditor(run, "EDITTEXT NOTE \"first line\"", [](QDialog& editor) {
    EXPECT_EQ(editor.windowTitle(), "TextEdit");
    EXPECT_EQ(Edit(editor)->toPlainText(), "first line");
    EXPECT_EQ(Edit(editor)->textCursor().selectedText(), "first line");  // typing replaces it
    QTest::keyClicks(Edit(editor), "new");
    QTest::keyClick(Edit(editor), Qt::Key_Return);  // a new line, not OK
    QTest::keyClicks(Edit(editor), "second");
    Press(editor, QDialogButtonBox::Ok);
  });
  EXPECT_EQ(run.runner->Vars().GetVar("NOTE"), "new\r\nsecond");
  EXPECT_TRUE(run.runner->Success);

  WithEditor(run, "EDITTEXT NOTE \"keep me\"", [](QDialog& editor) {
    QTest::keyClicks(Edit(editor), "thrown away");
    Press(editor, QDialogButtonBox::Cancel);
  });
  EXPECT_EQ(run.runner->Vars().GetVar("NOTE"), "keep me");
}

TEST(EditorQt, EditFileSavesOnlyWhatTheUserAccepts) {
  const struct {
    const char* name;
    std::string before;
    const char* typed;  // appended at the end; nullptr: Cancel
    std::string after;
  } cases[] = {
      {"crlf", "alpha\r\nbeta\r\n", "gamma", "alpha\r\nbeta\r\ngamma"},
      {"lf", "alpha\nbeta\n", "gamma", "alpha\nbeta\ngamma"},
      {"latin1 untouched", "caf\xE9\r\n", "", "caf\xE9\r\n"},
      {"cancel", "alpha\r\nbeta\r\n", nullptr, "alpha\r\nbeta\r\n"},
  };
  for (const auto& c : cases) {
    TQtRun run("");
    run.runner->CurrentLocalDir = run.dir.Str();
    const std::string path = run.dir.WriteFile("notes.txt", c.before);
    WithEditor(run, "EDITFILE BODY notes.txt", [&](QDialog& editor) {
      EXPECT_EQ(editor.windowTitle(), "TextEdit [Editing file: notes.txt]") << c.name;
      if (c.typed == nullptr) {
        QTest::keyClicks(Edit(editor), "thrown away");
        return Press(editor, QDialogButtonBox::Cancel);
      }
      Edit(editor)->moveCursor(QTextCursor::End);
      QTest::keyClicks(Edit(editor), c.typed);
      if (std::string(c.name) == "crlf") SaveScreenshot(editor, "editor-window.png");
      Press(editor, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(testing_support::TTempDir::ReadFile(path), c.after) << c.name;
    EXPECT_EQ(run.runner->Vars().GetVar("BODY"), support::Trim(c.after)) << c.name;  // read back trimmed
    EXPECT_TRUE(run.runner->Success) << c.name;
  }
}

TEST(EditorQt, AFailedWriteKeepsTheOldFileAndTheEditInTheVariable) {
  TQtRun run("");
  run.runner->CurrentLocalDir = run.dir.Str();
  const std::string path = run.dir.WriteFile("notes.txt", "old\r\n");
  const std::string edit(20000, 'x');
  // A file-size limit fails the write the same way for root as for anyone.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  WithEditor(run, "EDITFILE BODY notes.txt", [&](QDialog& editor) {
    Edit(editor)->setPlainText(QString::fromStdString(edit));
    const rlimit small{.rlim_cur = 4096, .rlim_max = old.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Press(editor, QDialogButtonBox::Ok);
  });
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  EXPECT_FALSE(run.runner->Success);
  EXPECT_EQ(testing_support::TTempDir::ReadFile(path), "old\r\n");
  EXPECT_EQ(run.runner->Vars().GetVar("BODY"), edit);
  for (const auto& e : std::filesystem::directory_iterator(run.dir.Str()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}
