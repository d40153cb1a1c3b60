/*
 * Builds a top-level window from a message-form model and lets the script place labels, buttons
 * and images on it. The constructor sets the caption and size, and sets the position only when
 * both Left and Top are given. Without them the window is centred the first time ShowInFront shows
 * it. Only a model with info text gets the centred, word-wrapped label, which is the one SetInfo
 * updates. AddControl places its widgets at absolute coordinates, outside the layout.
 */
#include "runner/ui/qt/user_window.h"

#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "runner/ui/qt/centre.h"

namespace runner_ui_qt {

namespace {

QWidget* NewControl(QWidget* parent, support::TSlotTable table, const support::TSlotControl& c) {
  const QString text = QString::fromStdString(c.Text);
  switch (table) {
    case support::TSlotTable::Labels: {
      auto* label = new QLabel(text, parent);
      label->adjustSize();
      return label;
    }
    case support::TSlotTable::Buttons: {
      auto* button = new QPushButton(text, parent);
      // Without a script size a button is 75 by 25, and each missing side falls back on its own.
      button->resize(c.Width.value_or(75), c.Height.value_or(25));
      return button;
    }
    case support::TSlotTable::Images: {
      // A file that does not load leaves the image empty; without a size the image takes
      // the size of its picture.
      auto* image = new QLabel(parent);
      image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      const QPixmap picture(text);
      image->setPixmap(picture);
      // The picture's size is overridden only when both sides are given; a single given side is
      // ignored.
      if (c.Width && c.Height) image->resize(*c.Width, *c.Height);
      else image->resize(picture.size());
      return image;
    }
  }
  // Reached only for a table value outside the three cases, and AddControl then adds nothing.
  return nullptr;
}

}  // namespace

TUserWindow::TUserWindow(const support::TMessageFormModel& model) {
  setWindowTitle(QString::fromStdString(model.Caption));
  resize(model.Width, model.Height);
  if (model.Left && model.Top) {
    move(*model.Left, *model.Top);
    centred_ = false;
  }
  if (!model.HasInfo) return;
  auto* layout = new QVBoxLayout(this);
  info_ = new QLabel(QString::fromStdString(model.Info), this);
  info_->setObjectName("info");
  info_->setAlignment(Qt::AlignCenter);
  info_->setWordWrap(true);
  info_->setTextInteractionFlags(Qt::TextSelectableByMouse);  // read-only, no border
  QFont font = info_->font();
  font.setPixelSize(15);
  info_->setFont(font);
  layout->addWidget(info_);
}

void TUserWindow::SetInfo(const QString& text) {
  if (info_ != nullptr) info_->setText(text);
}

void TUserWindow::AddControl(support::TSlotTable table, const support::TSlotControl& control) {
  QWidget* widget = NewControl(this, table, control);
  if (widget == nullptr) return;
  widget->move(control.Left.value_or(0), control.Top.value_or(0));
  widget->show();
  // Raising puts each new control above the info label and above the controls added before it.
  widget->raise();
}

void TUserWindow::ShowInFront() {
  // The flag is read before it is set, so centring happens on the first call only and the user's
  // later moves are kept.
  const bool first = !shown_;
  shown_ = true;
  show();
  // Centred once shown: only then is the frame around it known.
  if (first && centred_) CentreOnScreen(*this);
  raise();
  activateWindow();
}

}  // namespace runner_ui_qt
