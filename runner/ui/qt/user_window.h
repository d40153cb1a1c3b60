#pragma once
// A window of the script's own (SHOWINFO, CREATEWINDOW): caption, place and size from its
// model, the centred info text when it has one, and the labels, buttons and images the
// script adds at the places it gives. Buttons have no action.
// Tests: tests/ui_qt/user_windows_qt_test.cpp
#include <QLabel>
#include <QWidget>

#include "support/message_form_model.h"

namespace runner_ui_qt {

class TUserWindow : public QWidget {
 public:
  explicit TUserWindow(const support::TMessageFormModel& model);

  void SetInfo(const QString& text);
  void AddControl(support::TSlotTable table, const support::TSlotControl& control);
  // Shows the window and brings it to the front.
  void ShowInFront();

 private:
  QLabel* info_ = nullptr;
  bool centred_ = true;
  bool shown_ = false;
};

}  // namespace runner_ui_qt
