// The editor's main window on Qt's offscreen platform: the views and their menu states, the
// placement kept in the settings file, closing with unsaved text, the About box.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "editor/qt/about_box.h"
#include "editor/qt/script_edit.h"
#include "editor_qt_testing.h"
#include "support/ini_file.h"

using editor_testing::AnswerBox;
using editor_testing::AnswerFileDialog;
using editor_testing::TEditorWindow;

namespace {

// Finds a menu action by its object name anywhere under the menu bar. A missing name records a
// failure but still returns null, so every name a test passes must exist before its result is
// used.
QAction* Action(TEditorWindow& w, const char* name) {
  auto* action = w.window->menuBar()->findChild<QAction*>(name);
  EXPECT_NE(action, nullptr) << name;
  return action;
}

// Reads one key from the settings file the window wrote on close. A missing key comes back as
// "<absent>", so a failed check shows that marker instead of matching an empty value.
std::string ReadIni(const std::string& file, const char* section, const char* key) {
  return support::TIniFile(file).ReadString(section, key, "<absent>");
}

// No settings have been written yet, so the window must fall back to its first-run defaults: view
// 0, a 790x589 size, an 81-pixel button bar, not maximised.
TEST(OltavoMainWindow, FirstRunShowsTheEditorViewWithTheCaptionAndTheBarRestored) {
  TEditorWindow w;
  EXPECT_EQ(w.window->ActiveView(), 0);
  EXPECT_EQ(w.window->findChild<QLabel*>("pnlTopPanel")->text(), "  Oltavo Editor");
  EXPECT_EQ(w.window->findChild<QWidget*>("pnlButtonBar")->width(), 81);
  EXPECT_EQ(w.window->size(), QSize(790, 589));
  EXPECT_FALSE(w.window->isMaximized());

  // The view bar and the View menu switch pages and captions alike.
  w.window->findChild<QToolButton*>("fcoReference")->click();
  // Clicking the reference button moves the stacked pages to index 1 and swaps the caption shown
  // in the top panel.
  EXPECT_EQ(w.window->findChild<QStackedWidget*>("pcPages")->currentIndex(), 1);
  EXPECT_EQ(w.window->findChild<QLabel*>("pnlTopPanel")->text(), "  Command Reference");
  // The View menu's Editor item goes back to page 0 and also checks the editor's button, so the
  // bar and the menu stay in step.
  Action(w, "Editor1")->trigger();
  EXPECT_EQ(w.window->findChild<QStackedWidget*>("pcPages")->currentIndex(), 0);
  EXPECT_TRUE(w.window->findChild<QToolButton*>("fcoEditor")->isChecked());
}

// Each case sets the text in the editor view and only then switches to the case's view, because
// the states are computed for whichever view is active when a menu opens.
TEST(OltavoMainWindow, MenuStatesFollowTheViewTheTextAndTheSelection) {
  TEditorWindow w;
  const char* textItems[] = {"Save1", "SaveAs1", "ExecuteScript1", "ViewLog1", "CreateEXE1", "Print1"};
  const char* selectionItems[] = {"Copy1", "Cut1"};
  const char* editorItems[] = {"New1", "Paste1", "SelectAll1", "Open1", "Undo1", "Find1"};
  const char* alwaysItems[] = {"Exit1", "Editor1", "Reference1", "About1"};
  struct TCase {
    const char* name;
    int view;
    QString text;
    bool select;
    // Expected enabled state of textItems, selectionItems and editorItems; alwaysItems must be
    // enabled in every case.
    bool text_, selection, editor;
  } cases[] = {
      {"empty editor", 0, "", false, false, false, true},
      {"blank text counts as empty", 0, "  \n\t\n", true, false, true, true},
      {"text without selection", 0, "HOST=x", false, true, false, true},
      {"text with selection", 0, "HOST=x", true, true, true, true},
      {"reference view disables the editor's items", 1, "HOST=x", true, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Returns to the editor view first so that setPlainText and selectAll reach the editor even
    // when the previous case left the reference view active.
    w.window->ActivateView(0);
    w.Frame().Editor()->setPlainText(c.text);
    if (c.select) w.Frame().Editor()->selectAll();
    w.window->ActivateView(c.view);
    // Opening a menu recomputes its states.
    for (QMenu* menu : w.window->menuBar()->findChildren<QMenu*>()) emit menu->aboutToShow();
    for (const char* item : textItems) EXPECT_EQ(Action(w, item)->isEnabled(), c.text_) << item;
    for (const char* item : selectionItems) EXPECT_EQ(Action(w, item)->isEnabled(), c.selection) << item;
    for (const char* item : editorItems) EXPECT_EQ(Action(w, item)->isEnabled(), c.editor) << item;
    for (const char* item : alwaysItems) EXPECT_TRUE(Action(w, item)->isEnabled()) << item;
  }
  // After every case this item is still disabled, whatever the view or the text.
  EXPECT_FALSE(Action(w, "RemoveFTPassignment1")->isEnabled());
  EXPECT_EQ(Action(w, "Save1")->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(Action(w, "Exit1")->shortcut(), QKeySequence("Ctrl+Q"));
  EXPECT_EQ(Action(w, "Reference1")->shortcut(), QKeySequence("Ctrl+2"));
  // The Part's captions, with the access keys.
  EXPECT_EQ(Action(w, "SaveAs1")->text(), "Save &As...");
  EXPECT_EQ(Action(w, "ViewLog1")->text(), "View log from execution");
  EXPECT_EQ(Action(w, "RemoveFTPassignment1")->text(), "Remove .FTP assignment.");
}

// The same settings file is used across the close and the reopen. Collapsing the bar through
// btnSplitter leaves it 1 pixel wide, and that width is stored as MainWinSplitter.
TEST(OltavoMainWindow, PlacementAndTheMinimisedBarComeBackAtTheNextStart) {
  TEditorWindow w;
  w.window->setGeometry(40, 50, 640, 480);
  w.window->findChild<QToolButton*>("btnSplitter")->click();
  EXPECT_EQ(w.window->findChild<QWidget*>("pnlButtonBar")->width(), 1);
  ASSERT_TRUE(w.window->close());
  // State "2" is written for a normal window, together with its bounds.
  EXPECT_EQ(ReadIni(w.settings, "OltavoMain", "_WindowState"), "2");
  EXPECT_EQ(ReadIni(w.settings, "OltavoMain", "_WindowWidth"), "640");
  EXPECT_EQ(ReadIni(w.settings, "Status", "MainWinSplitter"), "1");

  // Reopening reads the same settings, so the geometry and the collapsed bar come back exactly.
  w.Open();
  EXPECT_EQ(w.window->geometry(), QRect(40, 50, 640, 480));
  EXPECT_EQ(w.window->findChild<QWidget*>("pnlButtonBar")->width(), 1);

  // Maximised: only the state is written, the normal bounds stay for the next start.
  w.window->showMaximized();
  // Lets the maximise take effect before close, so close sees the maximised state.
  QApplication::processEvents();
  ASSERT_TRUE(w.window->close());
  // "3" marks maximised, while width 640 and left 40 keep the earlier normal bounds.
  EXPECT_EQ(ReadIni(w.settings, "OltavoMain", "_WindowState"), "3");
  EXPECT_EQ(ReadIni(w.settings, "OltavoMain", "_WindowWidth"), "640");
  EXPECT_EQ(ReadIni(w.settings, "OltavoMain", "_WindowLeft"), "40");
}

// Closing the window (the window manager's close or File, Exit) with unsaved text asks first.
TEST(OltavoMainWindow, ClosingWithUnsavedTextAsksAndCancelKeepsTheWindow) {
  // Each case gets a fresh window and file. onDisk is the file's content after close: Yes writes
  // the typed line with the file's own CRLF ending, while No and Cancel leave the old content.
  struct TCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool closes;
    const char* onDisk;
  } cases[] = {
      {"Yes saves and closes", QMessageBox::Yes, true, "HOST=new\r\n"},
      {"No closes without saving", QMessageBox::No, true, "HOST=old\r\n"},
      {"Cancel keeps the window and the text", QMessageBox::Cancel, false, "HOST=old\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorWindow w;
    const std::string path = w.dir.WriteFile("home/Scripts/job.ftp", "HOST=old\r\n");
    ASSERT_TRUE(w.Frame().LoadFile(path));
    // Selecting all first makes the typing replace the whole loaded text, so the editor ends up
    // holding "HOST=new" with no line end.
    w.Frame().Editor()->selectAll();
    QTest::keyClicks(w.Frame().Editor(), "HOST=new");
    std::string asked;
    AnswerBox(c.answer, &asked);
    // close() returns false only when Cancel is chosen, and the window stays visible in that case.
    EXPECT_EQ(w.window->close(), c.closes);
    EXPECT_EQ(asked, "The file has changed...\n\nDo you want to save the changed file?");
    EXPECT_EQ(testing_support::TTempDir::ReadFile(path), c.onDisk);
    EXPECT_EQ(w.window->isVisible(), !c.closes);
    if (!c.closes) {
      EXPECT_EQ(w.window->findChild<QLabel*>("lblSaveStatus")->text(), "<< Data changed >>");
      EXPECT_EQ(w.Frame().Editor()->toPlainText(), "HOST=new");
    }
  }
}

// A document that was never saved has no path, so Yes opens the save dialog. Answering that dialog
// with an empty name must leave the window open with its text.
TEST(OltavoMainWindow, ClosingANewDocumentWhoseSaveDialogIsCancelledKeepsTheWindow) {
  TEditorWindow w;
  QTest::keyClicks(w.Frame().Editor(), "CONNECT");
  AnswerBox(QMessageBox::Yes, nullptr, [] { AnswerFileDialog(""); });
  EXPECT_FALSE(w.window->close());
  EXPECT_TRUE(w.window->isVisible());
  EXPECT_EQ(w.Frame().Editor()->toPlainText(), "CONNECT");
}

TEST(OltavoMainWindow, AboutBoxNamesTheVersionAndOpensContacts) {
  // A QApplication has to exist before the dialog widget is built, so App() runs first.
  editor_testing::App();
  editor_qt::TAboutBox about("9.9", nullptr);
  EXPECT_EQ(about.windowTitle(), "Zandrel's Oltavo - About");
  EXPECT_EQ(about.findChild<QLabel*>("lblDescription")->text(), "Oltavo script editor - 9.9");
  const QString credits = about.findChild<QPlainTextEdit*>("memCredits")->toPlainText();
  EXPECT_TRUE(credits.startsWith("Oltavo\nOltavo script editor - 9.9\n")) << credits.toStdString();
  struct {
    const char* text;
    const char* url;
  } contacts[] = {
      {"http://www.zandrel.example", "http://www.zandrel.example"},
      {"see HTTP://x.example", "see HTTP://x.example"},
      {"support@zandrel.example", "mailto:support@zandrel.example"},
  };
  // Text that already holds an http address, in any letter case, is returned unchanged. A bare
  // mail address gets the "mailto:" prefix.
  for (const auto& c : contacts) EXPECT_EQ(editor_qt::ContactUrl(c.text), c.url) << c.text;
}

}  // namespace
