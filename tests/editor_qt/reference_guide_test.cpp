// The command reference viewer on Qt's offscreen platform: it opens on the reference the build
// wrote, Back/Forward/Home walk its history, Copy and Select All reach the clipboard, and the
// frame's help button shows it at once. A missing reference says where it was looked for.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QTextBrowser>
#include <QToolButton>
#include <filesystem>

#include "editor/core/reference_location.h"
#include "editor/qt/reference_guide.h"
#include "editor_qt_testing.h"
#include "support/home_folder.h"
#include "test_support/run_program.h"

using editor_testing::AnswerBox;
using editor_testing::TEditorWindow;
using editor_qt::TfrmReferenceGuide;

namespace {

// The reference is found relative to the built corvane binary: two folders up from it, then
// share/oltavo/reference/index.html.
std::string BuiltIndex() {
  namespace fs = std::filesystem;
  return (fs::path(testing_support::BuiltProgram("corvane")).parent_path().parent_path() /
          "share/oltavo/reference/index.html")
      .string();
}

// Only the file name of the viewer's source is compared, so the checks do not depend on the
// build's absolute path.
QString Page(TfrmReferenceGuide& g) { return g.Viewer()->source().fileName(); }
bool Enabled(TfrmReferenceGuide& g, const char* button) { return g.findChild<QToolButton*>(button)->isEnabled(); }

TEST(ReferenceGuide, BackForwardAndHomeWalkTheHistory) {
  editor_testing::App();
  TfrmReferenceGuide guide(BuiltIndex(), {});
  guide.resize(600, 400);
  guide.show();
  EXPECT_EQ(Page(guide), "index.html");
  EXPECT_TRUE(guide.Viewer()->toPlainText().contains("Oltavo command reference"));
  EXPECT_FALSE(Enabled(guide, "ToolButton1"));
  EXPECT_FALSE(Enabled(guide, "ToolButton2"));

  // A link of the index, then one of the statement's "See also" links.
  guide.Viewer()->setSource(QUrl("get.html"));
  // The relative URL resolves against the current source, so get.html is taken from the reference
  // folder.
  EXPECT_EQ(Page(guide), "get.html");
  EXPECT_TRUE(guide.Viewer()->toPlainText().contains("GET remote [local]"));
  guide.Viewer()->setSource(QUrl("send.html"));
  EXPECT_TRUE(Enabled(guide, "ToolButton1"));

  guide.findChild<QToolButton*>("ToolButton1")->click();
  EXPECT_EQ(Page(guide), "get.html");
  guide.findChild<QToolButton*>("ToolButton1")->click();
  EXPECT_EQ(Page(guide), "index.html");
  EXPECT_FALSE(Enabled(guide, "ToolButton1"));
  EXPECT_TRUE(Enabled(guide, "ToolButton2"));
  guide.findChild<QToolButton*>("ToolButton2")->click();
  EXPECT_EQ(Page(guide), "get.html");
  // Home returns to index.html from anywhere in the history.
  guide.findChild<QToolButton*>("ToolButton4")->click();
  EXPECT_EQ(Page(guide), "index.html");

  // SelectAll has to run before Copy, otherwise nothing is selected and the clipboard would not
  // get the page text.
  guide.SelectAll();
  guide.Copy();
  EXPECT_TRUE(QApplication::clipboard()->text().contains("Oltavo command reference"));
}

TEST(ReferenceGuide, AMissingReferenceNamesTheFoldersLookedAt) {
  editor_testing::App();
  // No index is given, only the folders that were searched. The viewer lists those folders, and
  // Home is disabled because there is no page to return to.
  TfrmReferenceGuide guide(std::nullopt, {"/opt/x/share/oltavo/reference", "/usr/share/oltavo/reference"});
  EXPECT_FALSE(guide.HasReference());
  EXPECT_TRUE(guide.Viewer()->toPlainText().contains("/opt/x/share/oltavo/reference"));
  EXPECT_FALSE(Enabled(guide, "ToolButton4"));
}

TEST(ReferenceGuide, HelpButtonShowsTheReferenceWithoutAnyDialog) {
  TEditorWindow w;
  w.window->resize(790, 589);
  w.window->findChild<QToolButton*>("RxSpeedButton7")->click();
  QApplication::processEvents();
  EXPECT_EQ(w.window->ActiveView(), 1);
  // No modal widget is active, which shows the help button switched to the reference view directly
  // instead of opening a dialog.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The classes carry no Q_OBJECT: found by name.
  auto* guide = static_cast<TfrmReferenceGuide*>(w.window->findChild<QWidget*>("frmReferenceGuide"));
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(Page(*guide), "index.html");
  guide->Viewer()->setSource(QUrl("remote-list.html"));
  QApplication::processEvents();
  testing_support::SaveScreenshot(*w.window, "editor-reference.png");
}

// The upgrade item's message box is answered with Ok, and its text must mention both the package
// and the missing add-on download location.
TEST(ReferenceGuide, UpgradeItemsSayThePackageUpdatesTheProgram) {
  TEditorWindow w;
  std::string seen;
  AnswerBox(QMessageBox::Ok, &seen);
  w.window->menuBar()->findChild<QAction*>("UpgradeApplication")->trigger();
  EXPECT_NE(seen.find("updated by the package"), std::string::npos) << seen;
  EXPECT_NE(seen.find("No add-on download location is configured."), std::string::npos) << seen;
}

}  // namespace
