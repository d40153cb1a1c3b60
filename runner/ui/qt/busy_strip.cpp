/*
 * Draws a busy animation: while playing, an 80 ms timer moves phase_ one block on and repaints,
 * and paintEvent lights kRun blocks that end at block phase_, each older one fainter.
 */
#include "runner/ui/qt/busy_strip.h"

#include <QPainter>

namespace runner_ui_qt {

namespace {
constexpr int kBlock = 10;  // width of one block and its gap
constexpr int kRun = 6;     // blocks lit at once
}  // namespace

TBusyStrip::TBusyStrip(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(9);
  timer_.setInterval(80);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    // The cycle lets the whole run pass the right edge before starting again at 0: a strip 314
    // wide has 31 + 6 + 1 = 38 phases.
    phase_ = (phase_ + 1) % (width() / kBlock + kRun + 1);
    update();
  });
}

void TBusyStrip::SetPlaying(bool playing) {
  setVisible(playing);
  if (playing) timer_.start();
  else timer_.stop();
}

void TBusyStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window).darker(115));
  const QColor lit = palette().color(QPalette::Highlight);
  for (int i = 0; i < kRun; ++i) {
    const int x = (phase_ - i) * kBlock;
    if (x < 0 || x >= width()) continue;
    QColor c = lit;
    c.setAlpha(255 - i * 35);  // a fading tail
    p.fillRect(QRect(x + 1, 1, kBlock - 2, height() - 2), c);
  }
}

}  // namespace runner_ui_qt
