#pragma once
// The queue window of a copy from server to server ("Cross Servers Queing..."): the queued
// files, each with its result once known, and under " History..." the errors. It stays on
// top until the user closes it; the runner brings it up to date without waiting for it.
// Tests: tests/ui_qt/copy_queue_window_test.cpp
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "runner/ui/front_end.h"

namespace runner_ui_qt {

class TCopyQueueWindow : public QWidget {
 public:
  TCopyQueueWindow();

  // Shows the window (centred the first time) with these lines; the last history line is
  // scrolled into view.
  void ShowQueue(const runner_ui::TCopyQueue& queue);

  QPlainTextEdit& QueuedFiles() { return *queued_; }
  QPlainTextEdit& History() { return *history_; }
  QPushButton& CloseButton() { return *close_; }

 private:
  QPlainTextEdit* queued_;
  QPlainTextEdit* history_;
  QPushButton* close_;
  bool placed_ = false;
};

}  // namespace runner_ui_qt
