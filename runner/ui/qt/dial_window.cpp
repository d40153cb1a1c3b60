/*
 * A top-level dialog without window buttons holds a status label, a busy strip and Cancel.
 * ShowDialing resets the flag, clears the status, starts the strip, then shows and centres the
 * window. Cancel, Esc and a close by the window manager all set cancelled_ and stop the strip; the
 * runner polls Cancelled().
 */
#include "runner/ui/qt/dial_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QShortcut>
#include <QVBoxLayout>

#include "runner/ui/qt/centre.h"

namespace runner_ui_qt {

TDialWindow::TDialWindow()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmDialUp");
  setWindowTitle("Dial up to provider...");
  auto* rows = new QGridLayout;
  rows->addWidget(new QLabel("Status:", this), 0, 0, Qt::AlignTop);
  status_ = new QLabel(this);
  status_->setObjectName("lblStatus");
  status_->setWordWrap(true);
  // Two text rows are reserved, so a status that wraps once fits without growing the window.
  status_->setMinimumHeight(fontMetrics().height() * 2);
  rows->addWidget(status_, 0, 1);
  rows->setColumnStretch(1, 1);
  animation_ = new TBusyStrip(this);
  animation_->setObjectName("DialAnimation");
  animation_->hide();
  cancel_ = new QPushButton("&Cancel", this);
  cancel_->setObjectName("btnCancel");
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] {
    cancelled_ = true;
    HideDialing();
  });
  // Esc clicks the button, so it takes the same path: the flag is set and the window is hidden.
  QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, cancel_, &QPushButton::click);
  auto* column = new QVBoxLayout(this);
  column->addLayout(rows);
  column->addWidget(animation_);
  column->addWidget(cancel_, 0, Qt::AlignHCenter);
  setFixedWidth(340);
}

void TDialWindow::ShowDialing(const QString& caption) {
  cancelled_ = false;
  setWindowTitle(caption);
  status_->clear();
  animation_->SetPlaying(true);
  // The window is sized before show and centred after it, because CentreOnScreen measures the
  // frame geometry.
  adjustSize();
  show();
  CentreOnScreen(*this);
  raise();
}

void TDialWindow::SetStatus(const QString& text) {
  status_->setText(text);
  status_->repaint();
}

void TDialWindow::closeEvent(QCloseEvent* event) {
  cancelled_ = true;
  animation_->SetPlaying(false);
  QWidget::closeEvent(event);
}

void TDialWindow::HideDialing() {
  animation_->SetPlaying(false);
  hide();
}

}  // namespace runner_ui_qt
