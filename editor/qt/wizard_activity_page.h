#pragma once
// One page of the script wizard's activity area, built from a row of the activity table
// (editor/core/wizard_script.h): the question or note of a page without fields, or the row's
// one or two fields (a line, a file or folder with a picker, whole seconds, the server types).
// Tests: tests/editor_qt/script_wizard_test.cpp
#include <QWidget>

#include "editor/core/wizard_script.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace editor_qt {

class TActivityPage : public QWidget {
 public:
  // Fields are named "Activity<index>First" and "Activity<index>Second".
  TActivityPage(const editor::TWizardActivity& row, int index, QWidget* parent);

  editor::TActivityFields Fields() const;
  void Clear(editor::TWizardClear which);
  // The field to focus; nullptr for none (or for the Submit button, which the dialog owns).
  QWidget* FocusTarget(editor::TWizardFocus focus) const;
  // The second field's line, nullptr when it has none.
  QLineEdit* SecondLine() const { return second_.line; }

 private:
  struct TField {
    QLineEdit* line = nullptr;
    QSpinBox* seconds = nullptr;
    QComboBox* list = nullptr;
    QWidget* focus = nullptr;
    std::string Text() const;
    void Clear();
  };
  TField AddField(editor::TWizardField kind, std::string_view label, std::string_view initial,
                  const QString& name);

  TField first_, second_;
};

}  // namespace editor_qt
