/*
 * Paints a label's whole area with a horizontal gradient from dark blue on the left to light blue
 * on the right. The text is drawn over it in white, bold, two points larger than the label's
 * inherited font.
 */
#include "editor/qt/gradient_caption.h"

#include <QLinearGradient>
#include <QPainter>

namespace editor_qt {

TGradientCaption::TGradientCaption(QWidget* parent) : QLabel(parent) {
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  setFont(bold);
  setMinimumHeight(28);
}

void TGradientCaption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, width(), 0);
  gradient.setColorAt(0, QColor(0, 32, 128));
  gradient.setColorAt(1, QColor(120, 170, 230));
  painter.fillRect(rect(), gradient);
  painter.setPen(Qt::white);
  // The text is inset 4 px from the left and centred vertically; the label's own alignment setting
  // plays no part.
  painter.drawText(rect().adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace editor_qt
