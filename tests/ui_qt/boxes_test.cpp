// MESSAGE, INPUT, the cancel question and the Cancel button on Qt's offscreen platform. The
// boxes are shown without a nested event loop: the run waits by pumping its own loop, so its
// timers and the Cancel button keep working while a box is open.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "tests/ui_qt/qt_run.h"

using qt_testing::TQtRun;
using qt_testing::VisibleTopLevel;

namespace {

// Returns null unless the visible message box shows exactly this text, so any other box on screen
// counts as none.
QMessageBox* OpenMessage(const QString& text) {
  auto* box = VisibleTopLevel<QMessageBox>();
  return box != nullptr && box->text() == text ? box : nullptr;
}

}  // namespace

TEST(Boxes, MessageWithSecondsClosesItselfWhileTheLoopsTimersFire) {
  TQtRun run("MESSAGE \"Backup is running\" 1\nLOG after\n");
  int ticksWhileOpen = 0;
  QString caption;
  // Polls every 20 ms. At least one tick while the box is open proves the loop's timers kept
  // firing. The box then closes by itself after one second, which lets RunToEnd finish.
  support::TTimer watcher(run.loop, 20, [&] {
    if (QMessageBox* box = OpenMessage("Backup is running")) {
      ++ticksWhileOpen;
      caption = box->windowTitle();
    }
  });
  run.RunToEnd();
  EXPECT_GE(ticksWhileOpen, 1);
  EXPECT_EQ(caption, "job.ftp");
  EXPECT_EQ(OpenMessage("Backup is running"), nullptr);
  // The LOG line after MESSAGE ran, so the script went on once the box closed.
  EXPECT_NE(run.History().find("            |after"), std::string::npos);
}

TEST(Boxes, MessageWithoutSecondsWaitsForOk) {
  TQtRun run("MESSAGE \"Press OK\"\nLOG after\n");
  int ticksWhileOpen = 0;
  support::TTimer user(run.loop, 20, [&] {
    QMessageBox* box = OpenMessage("Press OK");
    if (box == nullptr) return;
    // The run waits for as long as the user takes.
    if (++ticksWhileOpen == 10) QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  run.RunToEnd();
  // The count is exactly 10 because OpenMessage returns null once OK has closed the box, so the
  // timer stops counting.
  EXPECT_EQ(ticksWhileOpen, 10);
  EXPECT_NE(run.History().find("            |after"), std::string::npos);
}

TEST(Boxes, InputStoresTheEnteredTextAndCancelStoresNothing) {
  const struct {
    const char* typed;
    bool ok;
    const char* stored;
  } cases[] = {{"Ada Lovelace", true, "Ada Lovelace"}, {"typed, then cancelled", false, ""}};
  for (const auto& c : cases) {
    TQtRun run("LET NAME = old\nINPUT NAME \"Your name?\"\nLOG [%%NAME%%]\n");
    QString caption, prompt;
    support::TTimer user(run.loop, 20, [&] {
      auto* dialog = VisibleTopLevel<QInputDialog>();
      if (dialog == nullptr) return;
      caption = dialog->windowTitle();
      prompt = dialog->labelText();
      auto* field = dialog->findChild<QLineEdit*>();
      // An ASSERT inside the lambda only returns from the lambda; the checks after RunToEnd then
      // fail on their own.
      ASSERT_NE(field, nullptr);
      QTest::keyClicks(field, c.typed);
      // Return accepts the dialog. Escape cancels it after the text was typed, so that text must
      // not reach NAME.
      if (c.ok) QTest::keyClick(field, Qt::Key_Return);
      else QTest::keyClick(field, Qt::Key_Escape);
    });
    run.RunToEnd();
    EXPECT_EQ(caption, "Please provide...");
    EXPECT_EQ(prompt, "Your name?");
    // A cancelled prompt leaves NAME empty, not "old".
    EXPECT_EQ(run.runner->Vars().GetVar("NAME"), c.stored) << c.typed;
  }
}

TEST(Boxes, CancelDuringWaitSecondsEndsTheWaitAtOnce) {
  TQtRun run("WAITSECONDS 3600\nLOG never\n");
  bool clicked = false, oneSecondLater = false;
  // Declared outside the lambda so that the one-second timer outlives the tick that creates it.
  std::optional<support::TTimer> check;
  support::TTimer user(run.loop, 200, [&] {
    if (clicked) return;
    clicked = true;
    auto* cancel = run.ui.Window().findChild<QPushButton*>("btnCancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Fires only if the run is still waiting a second after the click.
    check.emplace(run.loop, 1000, [&] { oneSecondLater = true; });
  });
  ASSERT_TRUE(run.runner->FormCreate());
  // The loop is run by hand instead of RunToEnd, so the one-second flag can stop it as well. The
  // 120-second deadline bounds a broken test.
  run.loop.RunUntil([&] { return run.runner->Finished() || oneSecondLater; },
                    support::Clock::now() + std::chrono::seconds(120));
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(run.runner->Finished());
  EXPECT_FALSE(oneSecondLater);
  EXPECT_TRUE(run.runner->CancelRequested());
  // A run ended by Cancel exits with code 1.
  EXPECT_EQ(run.runner->ProcessExitCode(), 1);
  EXPECT_EQ(run.History().find("never"), std::string::npos);
}

TEST(Boxes, CancelAsksFirstWhenTheScriptSaysSo) {
  const struct {
    QMessageBox::StandardButton answer;
    bool cancelled;
  } cases[] = {{QMessageBox::No, false}, {QMessageBox::Yes, true}};
  for (const auto& c : cases) {
    TQtRun run("LET CONFIRMCANCEL = TRUE\nWAITSECONDS 2\nLOG went on\n");
    bool clicked = false;
    QString question;
    support::TTimer user(run.loop, 50, [&] {
      // Clicks Cancel only after the LET line has run, so the confirmation is switched on when the
      // click arrives.
      if (!clicked && run.runner->Vars().GetVar("CONFIRMCANCEL") == "TRUE") {
        clicked = true;
        QTest::mouseClick(run.ui.Window().findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        return;
      }
      if (auto* box = VisibleTopLevel<QMessageBox>()) {
        question = box->text();
        // No lets the two-second wait finish and log "went on"; Yes cancels the run before that
        // line.
        QTest::mouseClick(box->button(c.answer), Qt::LeftButton);
      }
    });
    run.RunToEnd();
    EXPECT_EQ(question, "Do you really want to cancel the execution ?");
    EXPECT_EQ(run.runner->CancelRequested(), c.cancelled);
    EXPECT_EQ(run.History().find("went on") != std::string::npos, !c.cancelled);
  }
}

TEST(Boxes, UnreadableScriptIsToldInABoxAndNothingRuns) {
  TQtRun run("LOG x\n");
  // Deletes the script TQtRun wrote before the run starts, so FormCreate has nothing to read.
  std::filesystem::remove(run.dir.Path() / "job.ftp");
  QString told;
  support::TTimer user(run.loop, 20, [&] {
    if (auto* box = VisibleTopLevel<QMessageBox>()) {
      told = box->text();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
  });
  EXPECT_FALSE(run.runner->FormCreate());  // returns once the box is closed
  EXPECT_TRUE(told.startsWith("Cannot read the script ")) << told.toStdString();
  EXPECT_TRUE(run.runner->Finished());
  EXPECT_EQ(run.runner->ProcessExitCode(), runner::kExitScriptUnreadable);
  // The main window is never shown when the script cannot be read.
  EXPECT_FALSE(run.ui.Window().isVisible());
}

TEST(Boxes, ClosingTheWindowEndsTheRunAsCancelled) {
  const struct {
    const char* script;
    int exitCode;
  } cases[] = {{"WAITSECONDS 3600\n", 1}, {"LET ExitCode = 6\nWAITSECONDS 3600\n", 6}};
  for (const auto& c : cases) {
    TQtRun run(c.script);
    // Closes the window 300 ms in, while the run is in its hour-long wait.
    support::TTimer user(run.loop, 300, [&] { run.ui.Window().close(); });
    ASSERT_TRUE(run.runner->FormCreate());
    run.loop.RunUntil([&] { return run.runner->Finished(); }, support::Clock::now() + std::chrono::seconds(120));
    EXPECT_TRUE(run.runner->Finished());
    EXPECT_TRUE(run.runner->Closing());
    // Closing the window counts as a cancel: the exit code is 1, unless the script set ExitCode
    // first, as with 6 in the second case.
    EXPECT_EQ(run.runner->ProcessExitCode(), c.exitCode) << c.script;
  }
}

TEST(Boxes, CancelWhileTheEndedRunLingersKeepsItsResult) {
  const struct {
    const char* script;
    int exitCode;
  } cases[] = {{"LOG fine\n", 0}, {"LET ExitCode = 4\n", 4}, {"NUMVARIABLE n\nLET n = 1 / 0\n", 1}};
  for (const auto& c : cases) {
    TQtRun run(c.script);
    run.RunToEnd();
    ASSERT_EQ(run.runner->RunState(), runner::TRunState::Ended);
    ASSERT_FALSE(run.runner->Finished());  // the window lingers
    // Cancel on the lingering window only ends it. The exit code stays the one the run ended with:
    // 0, 4, or 1 for the division by zero.
    QTest::mouseClick(run.ui.Window().findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    run.loop.RunUntil([&] { return run.runner->Finished(); }, support::Clock::now() + std::chrono::seconds(60));
    EXPECT_EQ(run.runner->ProcessExitCode(), c.exitCode) << c.script;
  }
}
