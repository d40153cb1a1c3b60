// The script editing frame on Qt's offscreen platform: opening from the file list, typing,
// saving (encodings and line ends kept), Save As with the adjusted name, the drop-downs, the
// history viewer, the syntax report, printing and starting a program on the saved script.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <filesystem>

#include "editor/qt/runner_launch.h"
#include "editor/qt/script_edit.h"
#include "editor/qt/script_printer.h"
#include "editor_qt_testing.h"

using editor_testing::AnswerBox;
using editor_testing::AnswerFileDialog;
using editor_testing::TEditorWindow;
using testing_support::TTempDir;

namespace {

// Status returns the text of the lblSaveStatus label, which the tests compare with "<< No changes
// >>" and "<< Data changed >>" to tell whether the editor holds unsaved edits.
QString Status(TEditorWindow& w) { return w.window->findChild<QLabel*>("lblSaveStatus")->text(); }

// SelectInList makes the one entry whose text equals name the current item, and that is what loads
// the file into the editor. The ASSERT returns from this helper only, not from the calling test,
// when the name is missing or listed twice.
void SelectInList(TEditorWindow& w, const QString& name) {
  auto* list = w.window->findChild<QListWidget*>("fList");
  const auto found = list->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  list->setCurrentItem(found.first());
}


// Each case writes raw bytes, types one character and saves. The expected bytes show that é stays
// one Latin-1 byte in the first case and two UTF-8 bytes in the second, that CR LF stays CR LF,
// and that a file without a final line end is saved without one.
TEST(OltavoScriptingFrame, OpenFromTheListTypeAndSaveKeepsEncodingAndLineEnds) {
  struct TCase {
    const char* name;
    std::string bytes, typed, saved;
  } cases[] = {
      {"Latin-1 with CR LF", "; caf\xE9\r\nHOST=a\r\n", "X", "X; caf\xE9\r\nHOST=a\r\n"},
      {"UTF-8 with LF, no final line end", "; caf\xC3\xA9\nHOST=a", "X", "X; caf\xC3\xA9\nHOST=a"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorWindow w;
    w.dir.WriteFile("home/Scripts/job.ftp", c.bytes);
    // The list is refreshed after the file is written so that SelectInList can find job.ftp.
    w.Frame().RefreshFileList("");
    SelectInList(w, "job.ftp");
    EXPECT_EQ(Status(w), "<< No changes >>");
    EXPECT_FALSE(w.window->findChild<QToolButton*>("SaveBtn")->isEnabled());
    // After loading, the caret is at the start of the document, so the typed "X" lands before the
    // first line, as the expected saved bytes show.
    QTest::keyClicks(w.Frame().Editor(), QString::fromStdString(c.typed));
    EXPECT_EQ(Status(w), "<< Data changed >>");
    EXPECT_TRUE(w.window->findChild<QToolButton*>("SaveBtn")->isEnabled());
    // Saving goes through the Save1 menu action, and afterwards the status reads no changes again.
    w.window->menuBar()->findChild<QAction*>("Save1")->trigger();
    EXPECT_EQ(TTempDir::ReadFile(w.Scripts() + "/job.ftp"), c.saved);
    EXPECT_EQ(Status(w), "<< No changes >>");
  }
}

// A new document has no file, so saving asks for a name. The answer is set before the click so it
// is ready when the dialog opens. The blank in "my script.ftp" becomes an underscore, only
// my_script.ftp is written, a final LF is added to the typed text, and the new name becomes the
// list's current item.
TEST(OltavoScriptingFrame, SavingANewDocumentAsksForANameAndUnderscoresItsBlanks) {
  TEditorWindow w;
  QTest::keyClicks(w.Frame().Editor(), "CONNECT");
  AnswerFileDialog(w.Scripts() + "/my script.ftp");
  w.window->findChild<QToolButton*>("SaveBtn")->click();
  EXPECT_EQ(TTempDir::ReadFile(w.Scripts() + "/my_script.ftp"), "CONNECT\n");
  EXPECT_FALSE(std::filesystem::exists(w.Scripts() + "/my script.ftp"));
  const QListWidgetItem* selected = w.window->findChild<QListWidget*>("fList")->currentItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->text(), "my_script.ftp");
  EXPECT_EQ(Status(w), "<< No changes >>");
}

TEST(OltavoScriptingFrame, AnsweringNoWhenAnotherFileIsChosenDiscardsTheEdits) {
  TEditorWindow w;
  w.dir.WriteFile("home/Scripts/a.ftp", "HOST=a\n");
  w.dir.WriteFile("home/Scripts/b.ftp", "HOST=b\n");
  w.Frame().RefreshFileList("");
  SelectInList(w, "a.ftp");
  QTest::keyClicks(w.Frame().Editor(), "X");
  // The question comes up because a.ftp has unsaved edits when b.ftp is chosen. Answering No loads
  // b.ftp without saving, so a.ftp keeps its bytes on disk.
  AnswerBox(QMessageBox::No);
  SelectInList(w, "b.ftp");
  // The final LF of b.ftp does not appear in the editor's plain text.
  EXPECT_EQ(w.Frame().Editor()->toPlainText(), "HOST=b");
  EXPECT_EQ(Status(w), "<< No changes >>");
  EXPECT_EQ(TTempDir::ReadFile(w.Scripts() + "/a.ftp"), "HOST=a\n");
}

// ComboBox1 holds 66 commands, and the Commands1 action shows it. Activating entry 8 puts CONNECT
// on a line of its own. Activating entry 1 of ComboBox3 inserts UNIX into the current line after
// the typed text, which gives the expected text.
TEST(OltavoScriptingFrame, DropDownsInsertAtTheCaretAndServerTypeOffersTheFamilies) {
  TEditorWindow w;
  auto* commands = w.window->findChild<editor_qt::TDropDownList*>("ComboBox1");
  ASSERT_EQ(commands->count(), 66);
  w.window->findChild<QMenu*>("mnuEditor")->findChild<QAction*>("Commands1")->trigger();
  EXPECT_TRUE(commands->isVisible());
  // The activated signal is emitted directly instead of clicking in the popup, and hidePopup then
  // hides the list.
  emit commands->activated(8);  // CONNECT: a line of its own
  commands->hidePopup();
  EXPECT_FALSE(commands->isVisible());
  auto* types = w.window->findChild<editor_qt::TDropDownList*>("ComboBox3");
  QTest::keyClicks(w.Frame().Editor(), "ServerType=\"");
  emit types->activated(1);  // UNIX: into the line
  EXPECT_EQ(w.Frame().Editor()->toPlainText(), "CONNECT\nServerType=\"UNIX");

  // A line reading "servertype =" (any case, blanks aside) pops up the server type menu.
  auto* servers = w.window->findChild<QMenu*>("ServersMenu");
  servers->close();  // it came up when the line read "ServerType="
  // The text is cleared so that the check below starts from an empty line. Lower case and a blank
  // before "=" still match, and the menu stays hidden until "=" is typed.
  w.Frame().Editor()->setPlainText("");
  QTest::keyClicks(w.Frame().Editor(), "servertype ");
  EXPECT_FALSE(servers->isVisible());
  QTest::keyClicks(w.Frame().Editor(), "=");
  EXPECT_TRUE(servers->isVisible());
  servers->close();
}

// With no history file beside job.ftp, ViewLog1 shows a message box whose text AnswerBox captures.
// Once job.History.txt exists in the same folder, the same action opens frmLogViewer, which shows
// the file's text read-only in memLog.
TEST(OltavoScriptingFrame, ViewLogShowsTheRunnersHistoryFileOrSaysThereIsNone) {
  TEditorWindow w;
  const std::string script = w.dir.WriteFile("home/Scripts/job.ftp", "CONNECT\n");
  ASSERT_TRUE(w.Frame().LoadFile(script));
  std::string told;
  AnswerBox(QMessageBox::Ok, &told);
  w.window->menuBar()->findChild<QAction*>("ViewLog1")->trigger();
  EXPECT_EQ(told, "No log available!");

  w.dir.WriteFile("home/Scripts/job.History.txt", "2024-01-02 10:00:00 Script started\n");
  w.window->menuBar()->findChild<QAction*>("ViewLog1")->trigger();
  auto* viewer = w.window->findChild<QDialog*>("frmLogViewer");
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->findChild<QPlainTextEdit*>("memLog")->toPlainText(), "2024-01-02 10:00:00 Script started\n");
  EXPECT_TRUE(viewer->findChild<QPlainTextEdit*>("memLog")->isReadOnly());
  viewer->close();
}

// All cases share one window. Each sets the text, clicks RxSpeedButton6 and captures the report.
// Lower-case "connect" passes, and XYZ, block 2 counting from zero, is selected and named as the
// first unknown line, while FOO after it is not reported. The clean case shows that a ";" comment,
// "HOST = a" with blanks, a ":" label and an empty DialEntry all pass.
TEST(OltavoScriptingFrame, SyntaxCheckSelectsTheFirstUnknownLineAndReports) {
  TEditorWindow w;
  struct TCase {
    const char* name;
    QString text;
    int selectedLine;  // -1: nothing selected
    std::string report;
  } cases[] = {
      {"third line unknown", "HOST=a\nconnect\nXYZ\nFOO", 2,
       "Errors occured in this line:\n\nXYZ\n\nPlease correct and try again!"},
      {"clean script", "; note\nHOST = a\n:Label\nDialEntry=\"\"", -1,
       "No errors found in script!\n\nNote: Command parameters are not validated.\nTry executing the script for "
       "such validations!"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    w.Frame().Editor()->setPlainText(c.text);
    std::string told;
    AnswerBox(QMessageBox::Ok, &told);
    w.window->findChild<QToolButton*>("RxSpeedButton6")->click();
    EXPECT_EQ(told, c.report);
    const QTextCursor cursor = w.Frame().Editor()->textCursor();
    // The cursor is checked only for the case that expects a selection.
    if (c.selectedLine >= 0) {
      EXPECT_EQ(cursor.block().blockNumber(), c.selectedLine);
      EXPECT_EQ(cursor.selectedText(), "XYZ");
    }
  }
}

// The 200 lines are printed to a PDF file. The test asks only for at least three pages and more
// than 1000 bytes, so the exact count is left to the printer's page size.
TEST(OltavoScriptingFrame, PrintingPaginatesALongScript) {
  TEditorWindow w;
  QStringList lines;
  for (int i = 0; i < 200; ++i) lines << QString("; line %1").arg(i);
  w.Frame().Editor()->setPlainText(lines.join('\n'));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string pdf = w.dir.Str() + "/out.pdf";
  printer.setOutputFileName(QString::fromStdString(pdf));
  const int pages = editor_qt::PrintScript(*w.Frame().Editor(), "job.ftp", printer);
  EXPECT_GE(pages, 3);
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

// The path holds a blank and a semicolon. touch creating exactly that file, and no file "a", shows
// that the path reaches the runner as a single argument.
TEST(OltavoScriptingFrame, TheRunnerGetsTheScriptAsItsOneArgumentWithoutAShell) {
  editor_testing::App();  // the child is reaped from Qt's loop
  TTempDir dir;
  // touch stands in for the runner: it creates its one argument, blanks and all; through a
  // shell it would make "a" and "b" instead.
  const std::string script = dir.Str() + "/a b;x.ftp";
  ASSERT_TRUE(editor_qt::StartRunner("touch", script));
  (void)QTest::qWaitFor([&] { return std::filesystem::exists(script); }, 20000);
  EXPECT_TRUE(std::filesystem::exists(script));
  EXPECT_FALSE(std::filesystem::exists(dir.Str() + "/a"));
  // A runner path that does not exist makes StartRunner return false.
  EXPECT_FALSE(editor_qt::StartRunner(dir.Str() + "/no-such-runner", script));
}

// The script mixes comments, quoted values, a label and an if/endif block. The window is resized
// to 900 by 560, and processEvents lets the resize and repaint finish before the screenshot is
// saved. Both scripts in the folder appear in the list.
TEST(OltavoScriptingFrame, ScreenshotOfTheMainWindowWithAColouredScript) {
  TEditorWindow w;
  const std::string script = w.dir.WriteFile(
      "home/Scripts/nightly.ftp",
      "; Nightly upload of the reports\r\nHost=\"ftp.example.org\"\r\nUser=\"reports\"\r\nTimeout=60\r\n\r\n"
      "connect\r\nbinary\r\nremote-cd \"/incoming\"\r\nif remote-exists(\"old.zip\") then\r\n"
      "   remote-delete \"old.zip\"\r\nendif\r\nsend \"reports.zip\" \"reports.zip\"\r\n:Done\r\n"
      "disconnect\r\n");
  w.dir.WriteFile("home/Scripts/backup.ftp", "CONNECT\n");
  ASSERT_TRUE(w.Frame().LoadFile(script));
  w.window->resize(900, 560);
  QApplication::processEvents();
  testing_support::SaveScreenshot(*w.window, "oltavo-window.png");
  EXPECT_EQ(w.window->findChild<QListWidget*>("fList")->count(), 2);
}

}  // namespace
