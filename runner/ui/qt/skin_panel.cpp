/*
 * Shows a skin picture as a fixed-size widget, cuts its red pixels out of the window's shape, and
 * moves the whole window while the left button drags anywhere on it.
 */
#include "runner/ui/qt/skin_panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace runner_ui_qt {

TSkinPanel::TSkinPanel(QWidget* parent) : QWidget(parent) {
  skin_ = QPixmap(":/runner/graphic_skin.png");
  // Red is the transparent colour: those pixels are cut out of the window's shape.
  mask_ = skin_.createMaskFromColor(QColor(255, 0, 0), Qt::MaskInColor);
  // Without the picture the panel still gets a fixed 490 by 324 size, and the mask stays empty.
  setFixedSize(skin_.isNull() ? QSize(490, 324) : skin_.size());
}

void TSkinPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, skin_);
}

void TSkinPanel::mousePressEvent(QMouseEvent* event) {
  // The press stores where the pointer sits relative to the frame's top left, so the move handler
  // keeps that offset and the window does not jump to the pointer.
  if (event->button() == Qt::LeftButton)
    grabOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TSkinPanel::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) window()->move(event->globalPosition().toPoint() - grabOffset_);
}

}  // namespace runner_ui_qt
