/*
 * A column of checkable tool buttons in one exclusive group, keyed by tag; a click or Activate
 * reports the tag through OnChange.
 */
#include "editor/qt/view_bar.h"

#include <QButtonGroup>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace editor_qt {

TViewBar::TViewBar(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)) {
  setObjectName("oubViewBar");
  group_->setExclusive(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 4, 2, 4);
  layout->addStretch();
  // The group reports the id a button was added with, which is its tag.
  connect(group_, &QButtonGroup::idClicked, this, [this](int tag) {
    if (OnChange) OnChange(tag);
  });
}

QToolButton* TViewBar::AddButton(const QString& name, const QString& caption, int tag) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setText(caption);
  button->setCheckable(true);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Tag 0 gets the file icon; every other tag gets the detailed-view icon.
  button->setIcon(style()->standardIcon(tag == 0 ? QStyle::SP_FileIcon : QStyle::SP_FileDialogDetailedView));
  button->setIconSize(QSize(32, 32));
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setAutoRaise(true);
  group_->addButton(button, tag);
  auto* column = static_cast<QVBoxLayout*>(layout());
  // Inserted before the final stretch, so buttons stack from the top in the order they were added.
  column->insertWidget(column->count() - 1, button);
  return button;
}

void TViewBar::Activate(int tag) {
  // An unknown tag checks nothing, but OnChange is still called with it.
  if (QAbstractButton* button = group_->button(tag)) button->setChecked(true);
  if (OnChange) OnChange(tag);
}

// -1 while no button is checked.
int TViewBar::ActiveTag() const { return group_->checkedId(); }

}  // namespace editor_qt
