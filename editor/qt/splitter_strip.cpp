/*
 * A 10-pixel strip with one arrow button that flips a minimised state and reports each change
 * through OnToggle. The arrow points left while expanded and right while minimised.
 */
#include "editor/qt/splitter_strip.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace editor_qt {

TSplitterStrip::TSplitterStrip(QWidget* parent) : QWidget(parent), button_(new QToolButton(this)) {
  setObjectName("splWinSplitter");
  setFixedWidth(10);
  button_->setObjectName("btnSplitter");
  button_->setFixedSize(10, 40);
  button_->setAutoRaise(true);
  button_->setArrowType(Qt::LeftArrow);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch();
  layout->addWidget(button_);
  layout->addStretch();
  // Each click flips the state through SetMinimized, so the arrow, tooltip and OnToggle stay in
  // step.
  connect(button_, &QToolButton::clicked, this, [this] { SetMinimized(!minimized_); });
}

void TSplitterStrip::SetMinimized(bool minimized) {
  minimized_ = minimized;
  button_->setArrowType(minimized ? Qt::RightArrow : Qt::LeftArrow);
  button_->setToolTip(minimized ? "Restore" : "Minimize");
  // OnToggle also runs when the state is set to the value it already had.
  if (OnToggle) OnToggle(minimized);
}

}  // namespace editor_qt
