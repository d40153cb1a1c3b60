// The queue window of a copy between servers on Qt's offscreen platform: its captions, the
// queued files and their results as the runner reports them, the error history scrolled to its
// last line, Close hiding it, and the next copy showing it again with its own lines.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "runner/ui/qt/copy_queue_window.h"
#include "tests/ui_qt/qt_run.h"

using qt_testing::TQtRun;
using runner_ui_qt::TCopyQueueWindow;

TEST(CopyQueueWindow, ShowsEachFileAndItsResult) {
  TQtRun run("");
  EXPECT_EQ(run.ui.CopyQueueWindow(), nullptr);

  runner_ui::TCopyQueue queue;
  run.ui.ShowCopyQueue(queue);
  TCopyQueueWindow* w = run.ui.CopyQueueWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Cross Servers Queing...");
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  QStringList captions;
  for (QLabel* label : w->findChildren<QLabel*>()) captions << label->text();
  EXPECT_EQ(captions, (QStringList{"Queued files...", " History..."}));
  EXPECT_TRUE(w->QueuedFiles().isReadOnly());
  EXPECT_TRUE(w->QueuedFiles().font().italic());
  EXPECT_EQ(w->History().lineWrapMode(), QPlainTextEdit::NoWrap);

  // As the runner reports a copy of two files, the second failing.
  queue.Queued = {"Queueing a.zip"};
  run.ui.ShowCopyQueue(queue);
  EXPECT_EQ(w->QueuedFiles().toPlainText(), "Queueing a.zip");
  queue.Queued = {"Queueing a.zip ... Gone!", "Queueing <b>b</b>.zip ... Failed"};
  for (int i = 0; i < 60; ++i) queue.History.push_back("!! Error: line " + std::to_string(i));
  run.ui.ShowCopyQueue(queue);
  EXPECT_EQ(w->QueuedFiles().toPlainText(), "Queueing a.zip ... Gone!\nQueueing <b>b</b>.zip ... Failed");
  EXPECT_TRUE(w->History().toPlainText().endsWith("!! Error: line 59"));
  QScrollBar* bar = w->History().verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());

  // Close only hides it; the next copy shows it again with its own lines.
  QTest::mouseClick(&w->CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(w->isVisible());
  run.ui.ShowCopyQueue({.Queued = {"Queueing c.zip"}, .History = {}});
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(run.ui.CopyQueueWindow(), w);
  EXPECT_EQ(w->QueuedFiles().toPlainText(), "Queueing c.zip");
  EXPECT_TRUE(w->History().toPlainText().isEmpty());
}
