#pragma once
// The busy strip under the transcript: a row of blocks running from left to right while it
// is visible (314 x 9 in the graphic layout, the width of the window in the normal one).
// Tests: tests/ui_qt/runner_window_test.cpp
#include <QTimer>
#include <QWidget>

namespace runner_ui_qt {

class TBusyStrip : public QWidget {
 public:
  explicit TBusyStrip(QWidget* parent = nullptr);
  // Visible and moving, or hidden and still.
  void SetPlaying(bool playing);
  bool Playing() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTimer timer_;
  int phase_ = 0;
};

}  // namespace runner_ui_qt
