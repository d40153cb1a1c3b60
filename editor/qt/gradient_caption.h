#pragma once
// The caption above the pages: bold white text on a gradient from dark to light blue.
// Tests: tests/editor_qt/main_window_test.cpp
#include <QLabel>

namespace editor_qt {

class TGradientCaption : public QLabel {
 public:
  explicit TGradientCaption(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace editor_qt
