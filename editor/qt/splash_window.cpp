/*
 * Builds and shows the start-up splash: a frameless, stay-on-top 300 by 200 window with two
 * centred labels over a painted rounded gradient panel. ShowNow centres it on the primary screen
 * and paints it at once.
 */
#include "editor/qt/splash_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace editor_qt {

TSplashWindow::TSplashWindow(const std::string& version)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("frmSplash");
  // Closing the splash also deletes it, so whoever closes it has nothing to free.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(300, 200);
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel("Oltavo", this);
  name->setObjectName("lblProduct");
  QFont big = name->font();
  big.setPointSize(28);
  big.setBold(true);
  name->setFont(big);
  auto* versionLabel = new QLabel(QString::fromStdString("Version " + version), this);
  versionLabel->setObjectName("lblVersion");
  for (QLabel* label : {name, versionLabel}) {
    label->setAlignment(Qt::AlignCenter);
    // The labels have transparent backgrounds so the gradient painted in paintEvent shows behind
    // them.
    label->setStyleSheet("color: white; background: transparent;");
  }
  layout->addStretch();
  layout->addWidget(name);
  layout->addWidget(versionLabel);
  layout->addStretch();
}

void TSplashWindow::ShowNow() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    // Centred in the primary screen's available area; without a primary screen it is shown
    // wherever it already is.
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  show();
  // repaint and processEvents draw the window immediately, before the program's event loop runs.
  repaint();
  QApplication::processEvents();
}

void TSplashWindow::paintEvent(QPaintEvent*) {
  // The picture: a rounded panel in the caption colours of the main window.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The gradient runs diagonally from the top-left to the bottom-right corner.
  QLinearGradient gradient(0, 0, width(), height());
  gradient.setColorAt(0, QColor(0, 32, 96));
  gradient.setColorAt(1, QColor(64, 128, 200));
  painter.setBrush(gradient);
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(rect(), 18, 18);
}

}  // namespace editor_qt
