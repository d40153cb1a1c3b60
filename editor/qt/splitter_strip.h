#pragma once
// A narrow strip between the view bar and the pages with a button that minimises the view bar
// (to one pixel) and restores it; OnToggle(minimised) lets the window set the bar's width.
// Tests: tests/editor_qt/main_window_test.cpp
#include <QWidget>
#include <functional>

class QToolButton;

namespace editor_qt {

class TSplitterStrip : public QWidget {
 public:
  explicit TSplitterStrip(QWidget* parent);
  bool Minimized() const { return minimized_; }
  // Sets the state and calls OnToggle.
  void SetMinimized(bool minimized);
  std::function<void(bool minimized)> OnToggle;

 private:
  QToolButton* button_;
  bool minimized_ = false;
};

}  // namespace editor_qt
