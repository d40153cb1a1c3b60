#pragma once
// The main window's view bar: a column of large exclusive buttons, one per page ("Editor" with
// tag 0, "Reference" with tag 1). Choosing a button calls OnChange with its tag.
// Tests: tests/editor_qt/main_window_test.cpp
#include <QWidget>
#include <functional>

class QButtonGroup;
class QToolButton;

namespace editor_qt {

class TViewBar : public QWidget {
 public:
  explicit TViewBar(QWidget* parent);
  QToolButton* AddButton(const QString& name, const QString& caption, int tag);
  // Activates the button with `tag` and calls OnChange, also when it was active already.
  void Activate(int tag);
  int ActiveTag() const;
  std::function<void(int tag)> OnChange;

 private:
  QButtonGroup* group_;
};

}  // namespace editor_qt
