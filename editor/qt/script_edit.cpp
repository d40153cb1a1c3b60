/*
 * Sets up the script editor as an unwrapped 10 point fixed-pitch view with both scroll bars always
 * shown. It adds caret-line helpers and two hooks: OnKeyTyped and the point of the last press.
 * TDropDownList is a combo box that stays hidden until PopUpAt shows it, and it hides itself again
 * when its popup closes or when it loses focus with no popup open.
 */
#include "editor/qt/script_edit.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>

namespace editor_qt {

TScriptEdit::TScriptEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("redEditor");
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSize(10);
  setFont(mono);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Keeps the selection visible when the focus goes elsewhere (a found syntax error).
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);
  setTabChangesFocus(false);
}

QString TScriptEdit::CaretLine() const { return textCursor().block().text(); }

void TScriptEdit::SelectLine(int line) {
  const QTextBlock block = document()->findBlockByNumber(std::clamp(line, 0, document()->blockCount() - 1));
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void TScriptEdit::keyPressEvent(QKeyEvent* event) {
  // The base handler runs first, so OnKeyTyped sees the text with the key applied; keys without
  // text, such as arrows, do not call it.
  QPlainTextEdit::keyPressEvent(event);
  if (!event->text().isEmpty() && OnKeyTyped) OnKeyTyped();
}

void TScriptEdit::mousePressEvent(QMouseEvent* event) {
  lastClick_ = event->position().toPoint();
  QPlainTextEdit::mousePressEvent(event);
}

TDropDownList::TDropDownList(const QString& name, QWidget* parent) : QComboBox(parent) {
  setObjectName(name);
  setMaxVisibleItems(30);
  hide();
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (OnChosen && index >= 0) OnChosen(itemText(index));
  });
}

void TDropDownList::PopUpAt(const QPoint& point) {
  setCurrentIndex(-1);
  move(point);
  show();
  raise();
  setFocus();
  showPopup();
}

void TDropDownList::hidePopup() {
  QComboBox::hidePopup();
  hide();
}

void TDropDownList::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Focus moving into the open popup's list also leaves the combo box, so it hides only when that
  // list is not showing.
  if (view() == nullptr || !view()->isVisible()) hide();
}

}  // namespace editor_qt
