#pragma once
// The graphic layout's background: our own 490 x 324 skin picture (a resource), the window
// mask cut from its pure red parts, and a drag anywhere on it moves the window, which has no
// title bar in this layout. The picture is drawn by skin/make_skin.py.
// Tests: tests/ui_qt/runner_window_test.cpp
#include <QBitmap>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace runner_ui_qt {

class TSkinPanel : public QWidget {
 public:
  explicit TSkinPanel(QWidget* parent = nullptr);
  // The shape of the window: set where the skin is not red.
  const QBitmap& SkinMask() const { return mask_; }
  QSize SkinSize() const { return skin_.size(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPixmap skin_;
  QBitmap mask_;
  QPoint grabOffset_;
};

}  // namespace runner_ui_qt
