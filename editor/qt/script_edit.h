#pragma once
// The frame's editor control: a plain-text editor in a monospace font without wrapping that
// tells the frame about typed keys (after the key took effect) and remembers where the mouse
// was last pressed, and the drop-down lists that insert prepared text at the caret.
// Tests: tests/editor_qt/scripting_frame_test.cpp
#include <QComboBox>
#include <QPlainTextEdit>
#include <functional>

namespace editor_qt {

class TScriptEdit : public QPlainTextEdit {
 public:
  explicit TScriptEdit(QWidget* parent);
  // The caret line's text.
  QString CaretLine() const;
  // Moves the caret to the start of `line` (clamped) and selects that whole line.
  void SelectLine(int line);
  QPoint LastClickPoint() const { return lastClick_; }
  std::function<void()> OnKeyTyped;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPoint lastClick_;
};

// A drop-down list shown on demand over the editor: choosing an item calls OnChosen with its
// text; closing the list (chosen or not) hides it again.
class TDropDownList : public QComboBox {
 public:
  TDropDownList(const QString& name, QWidget* parent);
  // Shows the list at `point` of its parent and drops it down.
  void PopUpAt(const QPoint& point);
  // Closing the list hides the whole drop-down.
  void hidePopup() override;
  std::function<void(const QString& text)> OnChosen;

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace editor_qt
