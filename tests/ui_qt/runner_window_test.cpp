// The runner window on Qt's offscreen platform: the two layouts, how a script chooses and
// switches them, the skin's shape, captions, the busy strip, hiding and showing. With
// CORVANE_SCREENSHOTS set to a folder, a run in each layout leaves its picture there (the
// README's screenshots are made this way).
#include <gtest/gtest.h>

#include <QRegion>
#include <QScreen>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <optional>

#include "tests/ui_qt/qt_run.h"

using qt_testing::TQtRun;

namespace {

// Looks up a named descendant of the runner window. A miss is recorded with EXPECT_NE, which does
// not stop the test, so the caller still receives nullptr; ExpectGraphic asserts on the result
// before using it.
template <class T = QWidget>
T* Child(TQtRun& run, const char* name) {
  T* w = run.ui.Window().findChild<T*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// One control of the graphic layout: its object name and the geometry it must have inside its
// parent, fcImageForm1.
struct TPlace {
  const char* name;
  QRect graphic;
};

// Where the graphic layout puts its controls on the skin.
const TPlace kGraphicPlaces[] = {
    {"Memo2", QRect(164, 45, 290, 247)},
    {"Label1", QRect(146, 293, 310, 13)},
    {"Animate1", QRect(143, 305, 314, 9)},
    {"Button1", QRect(32, 18, 100, 50)},
};

// The graphic layout is mode 1: a frameless window of fixed size 490x324. Every control in
// kGraphicPlaces is re-parented onto the skin panel at its listed rectangle, and the normal
// layout's btnCancel is hidden. The ASSERT_NE inside the loop leaves only this helper, not the
// calling test.
void ExpectGraphic(TQtRun& run) {
  EXPECT_EQ(run.ui.Window().WindowMode(), 1);
  EXPECT_TRUE(run.ui.Window().windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(run.ui.Window().size(), QSize(490, 324));
  for (const TPlace& p : kGraphicPlaces) {
    QWidget* w = Child(run, p.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), p.graphic) << p.name;
    EXPECT_EQ(w->parentWidget()->objectName(), "fcImageForm1") << p.name;
  }
  EXPECT_TRUE(Child(run, "fcImageForm1")->isVisibleTo(&run.ui.Window()));
  EXPECT_TRUE(Child(run, "LMDLabelFill1")->isVisibleTo(&run.ui.Window()));
  EXPECT_FALSE(Child(run, "btnCancel")->isVisibleTo(&run.ui.Window()));
}

// The normal layout is mode 0 with a window frame. Memo2, Label1 and Animate1 move back onto their
// own panels, btnCancel and lblZandrel reappear, and the skin panel is hidden.
void ExpectNormal(TQtRun& run) {
  EXPECT_EQ(run.ui.Window().WindowMode(), 0);
  EXPECT_FALSE(run.ui.Window().windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(Child(run, "Memo2")->parentWidget()->objectName(), "pnlBackground");
  EXPECT_EQ(Child(run, "Label1")->parentWidget()->objectName(), "pnlLabel");
  EXPECT_EQ(Child(run, "Animate1")->parentWidget()->objectName(), "pnlBottom");
  EXPECT_TRUE(Child(run, "btnCancel")->isVisibleTo(&run.ui.Window()));
  EXPECT_TRUE(Child(run, "lblZandrel")->isVisibleTo(&run.ui.Window()));
  EXPECT_FALSE(Child(run, "fcImageForm1")->isVisibleTo(&run.ui.Window()));
  // A minimum width below 490 shows that the fixed size of the graphic layout was lifted.
  EXPECT_LT(run.ui.Window().minimumWidth(), 490);  // sizeable again
}

// The size check runs every time, but a file is written only when CORVANE_SCREENSHOTS is set.
void TakeScreenshot(TQtRun& run, const char* file) {
  QPixmap shot = run.ui.Window().grab();
  EXPECT_EQ(shot.size(), run.ui.Window().size());
  // The grab ignores the window's shape; the picture gets it as transparency.
  if (run.ui.Window().WindowMode() == 1)
    shot.setMask(Child<runner_ui_qt::TSkinPanel>(run, "fcImageForm1")->SkinMask());
  // getenv gives nullptr when the variable is unset, so no picture is saved.
  if (const char* folder = std::getenv("CORVANE_SCREENSHOTS")) {
    EXPECT_TRUE(shot.save(QString(folder) + "/" + file));
  }
}

}  // namespace

TEST(RunnerWindow, TheScriptsSecondLineChoosesTheLayoutBeforeTheWindowShows) {
  const struct {
    const char* script;
    int atStart;
    int atEnd;
  } cases[] = {
      {"LOG a\nGRAPHICWINDOW\nLOG b\n", 1, 1},
      {"GRAPHICWINDOW\nLOG b\n", 0, 1},  // the first line is not looked at; it switches when it runs
      {"LOG a\nNORMALWINDOW\nGRAPHICWINDOW\n", 0, 1},
      {"LOG a\n", 0, 0},
  };
  for (const auto& c : cases) {
    // A fresh TQtRun per case gives each script its own folder, loop and window.
    TQtRun run(c.script);
    ASSERT_TRUE(run.runner->FormCreate());
    EXPECT_EQ(run.ui.Window().WindowMode(), c.atStart) << c.script;
    EXPECT_TRUE(run.ui.Window().isVisible());
    // The loop runs until the Ended state; the 60-second deadline only bounds a run that never
    // ends.
    run.loop.RunUntil([&] { return run.runner->RunState() == runner::TRunState::Ended; }, support::Clock::now() + std::chrono::seconds(60));
    EXPECT_EQ(run.ui.Window().WindowMode(), c.atEnd) << c.script;
    // The runner's own WindowMode field must agree with what the window shows.
    EXPECT_EQ(run.runner->WindowMode, c.atEnd);
  }
}

// Each switch goes through Do after FormCreate, so the layouts change outside a running script.
TEST(RunnerWindow, LayoutsSwitchBackAndForth) {
  TQtRun run("LOG x\n");
  ASSERT_TRUE(run.runner->FormCreate());
  ExpectNormal(run);
  run.Do("GRAPHICWINDOW");
  ExpectGraphic(run);
  EXPECT_TRUE(run.ui.Window().isVisible());  // the flag change does not hide it for good
  run.Do("NORMALWINDOW");
  ExpectNormal(run);
  run.Do("GRAPHICWINDOW");
  ExpectGraphic(run);
}

// GRAPHICWINDOW is sent without FormCreate; the shape comes from the window's mask.
TEST(RunnerWindow, SkinShapeCutsAwayTheRedParts) {
  TQtRun run("LOG x\n");
  run.Do("GRAPHICWINDOW");
  const QRegion shape = run.ui.Window().mask();
  ASSERT_FALSE(shape.isEmpty());
  // Adjusting (0,0)-(489,323) by (4,4,-10,-2) gives (4,4)-(479,321), a 476x318 box.
  EXPECT_EQ(shape.boundingRect(), QRect(0, 0, 490, 324).adjusted(4, 4, -10, -2));
  // Corners and the gap under the left wing are red in the picture: outside the window.
  for (const QPoint p : {QPoint(0, 0), QPoint(489, 0), QPoint(0, 323), QPoint(40, 300)})
    EXPECT_FALSE(shape.contains(p)) << p.x() << "," << p.y();
  // Everything a control sits on is inside.
  for (const TPlace& place : kGraphicPlaces)
    for (const QPoint p : {place.graphic.topLeft(), place.graphic.bottomRight(), place.graphic.center()})
      EXPECT_TRUE(shape.contains(p)) << place.name << " " << p.x() << "," << p.y();
}

TEST(RunnerWindow, CaptionsBusyStripAndPosition) {
  TQtRun run("LOG x\n");
  ASSERT_TRUE(run.runner->FormCreate());
  EXPECT_EQ(run.ui.Window().windowTitle(), "Script Oltavo");
  EXPECT_EQ(run.ui.Window().windowIconText(), "FTP Scripts oltavo...");
  run.Do("TITLE \"Nightly backup\"");
  EXPECT_EQ(run.ui.Window().windowTitle(), "Nightly backup");
  run.Do("WINDOWCAPTION Second");
  EXPECT_EQ(run.ui.Window().windowTitle(), "Second");
  run.Do("APPLICATIONCAPTION Backups");
  EXPECT_EQ(run.ui.Window().windowIconText(), "Backups");
  run.Do("ZANDRELLABEL \"Our own FTP\"");
  EXPECT_EQ(Child<QLabel>(run, "LMDLabelFill1")->text(), "Our own FTP");
  EXPECT_EQ(Child<QLabel>(run, "lblZandrel")->text(), "Our own FTP");
  run.Do("CANCELBUTTON Stop");
  EXPECT_EQ(Child<QPushButton>(run, "Button1")->text(), "Stop");
  EXPECT_EQ(Child<QPushButton>(run, "btnCancel")->text(), "Stop");
  run.Do("WINLEFT 33");
  run.Do("WINTOP 44");
  // A value that is not a number leaves the top at 44, as the position check below shows.
  run.Do("WINTOP nowhere");
  EXPECT_EQ(run.ui.Window().pos(), QPoint(33, 44));

  auto* busy = Child<runner_ui_qt::TBusyStrip>(run, "Animate1");
  run.ui.SetBusy(true);  // as when the statements start
  EXPECT_TRUE(busy->Playing());
  // TOGGLEBUSY turns the playing strip off and also hides it.
  run.Do("TOGGLEBUSY");
  EXPECT_FALSE(busy->Playing());
  EXPECT_FALSE(busy->isVisibleTo(&run.ui.Window()));
  run.Do("GRAPHICWINDOW");
  EXPECT_FALSE(busy->isVisibleTo(&run.ui.Window()));  // a switch keeps it as the script left it
  // A second toggle both restarts the strip and shows it again, even in the graphic layout.
  run.Do("TOGGLEBUSY");
  EXPECT_TRUE(busy->Playing());
  EXPECT_TRUE(busy->isVisibleTo(&run.ui.Window()));
}

// CLEARLOG empties the transcript, so "first" and "second" are gone and only "third" follows the
// padded prefix. The status label then shows the last LOG statement's keyword and text.
TEST(RunnerWindow, TranscriptAndStatusLine) {
  TQtRun run("LOG first\nLOG second\nCLEARLOG\nLOG third\n");
  run.RunToEnd();
  const QString text = Child<QPlainTextEdit>(run, "Memo2")->toPlainText();
  EXPECT_FALSE(text.contains("first"));
  EXPECT_TRUE(text.contains("            |third"));
  EXPECT_TRUE(text.contains("End script job.ftp"));
  EXPECT_EQ(Child<QLabel>(run, "Label1")->text(), "LOG: third");
}

TEST(RunnerWindow, HideAppComesBackAtTheEndUnlessStartedHidden) {
  // A hideapp line among lines 2 to 21 starts the runner hidden; later ones only hide it.
  std::string first21;
  for (int i = 0; i < 21; ++i) first21 += "LOG line\n";
  const struct {
    std::string script;
    std::vector<std::string> args;
    bool shownAtStart;
    bool shownAtEnd;
  } cases[] = {
      {first21 + "HIDEAPP\n", {}, true, true},
      {first21 + "HIDEAPP\n", {"/hide"}, false, false},
      {"LOG a\nHIDEAPP\n", {}, false, false},
      {"LOG a\nLOG b\nSILENT\nRESTORE\n", {}, true, true},
      {first21 + "HIDEAPP\nSHOWAPP\n", {"/hide"}, false, true},
  };
  for (const auto& c : cases) {
    TQtRun run(c.script, c.args);
    ASSERT_TRUE(run.runner->FormCreate());
    EXPECT_EQ(run.ui.Window().isVisible(), c.shownAtStart) << c.script;
    // Visibility is checked at the Ended state, before any lingering of the window.
    run.loop.RunUntil([&] { return run.runner->RunState() == runner::TRunState::Ended; }, support::Clock::now() + std::chrono::seconds(60));
    EXPECT_EQ(run.ui.Window().isVisible(), c.shownAtEnd) << c.script;
  }
}

TEST(RunnerWindow, ScreenshotOfEachLayoutDuringARun) {
  for (const auto& [script, file] : {
           std::pair{"LOG Nightly upload\nNORMALWINDOW\nLOG Connecting to 127.0.0.1\nLOG 3 files sent\n"
                     "WAITSECONDS 1\n",
                     "runner-normal.png"},
           std::pair{"LOG Nightly upload\nGRAPHICWINDOW\nLOG Connecting to 127.0.0.1\nLOG 3 files sent\n"
                     "WAITSECONDS 1\n",
                     "runner-graphic.png"},
       }) {
    // WAITSECONDS 1 keeps the run alive long enough for the 700 ms timer to fire at least once.
    TQtRun run(script);
    bool shot = false;
    // Taken while the run waits, with the busy strip going.
    support::TTimer camera(run.loop, 700, [&] {
      // The picture is taken on the first tick where BusyVisible is set; the shot flag keeps it to
      // one picture per run.
      if (shot || !run.runner->BusyVisible) return;
      TakeScreenshot(run, file);
      shot = true;
    });
    run.RunToEnd();
    EXPECT_TRUE(shot);
  }
}

TEST(RunnerWindow, AHiddenStartShowsCentredUnlessTheScriptPlacedIt) {
  const struct {
    const char* script;
    std::optional<QPoint> at;  // none: centred
  } cases[] = {
      {"LOG a\nSHOWAPP\n", std::nullopt},
      {"LOG a\nWINLEFT 33\nWINTOP 44\nRESTORE\n", QPoint(33, 44)},
  };
  for (const auto& c : cases) {
    // /hide starts the window hidden; SHOWAPP or RESTORE near the end makes it appear.
    TQtRun run(c.script, {"/hide"});
    run.RunToEnd();
    ASSERT_TRUE(run.ui.Window().isVisible()) << c.script;
    const QRect frame = run.ui.Window().frameGeometry();
    if (c.at) {
      // Once WINLEFT and WINTOP are given, the window appears exactly there instead of centred.
      EXPECT_EQ(run.ui.Window().pos(), *c.at) << c.script;
    } else {
      const QRect screen = run.ui.Window().screen()->availableGeometry();
      // The left and right gaps between frame and screen may differ by at most 2 pixels. For
      // example, a screen spanning 0..1023 and a frame spanning 267..756 leave 267 on each side.
      EXPECT_LE(std::abs((frame.left() - screen.left()) - (screen.right() - frame.right())), 2) << c.script;
      EXPECT_LE(std::abs((frame.top() - screen.top()) - (screen.bottom() - frame.bottom())), 2) << c.script;
    }
  }
}
