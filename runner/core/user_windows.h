#pragma once
// The script's own windows: ten slots, each empty or holding one window model (caption, info
// text, place, and twenty labels, buttons and images). Every call answers whether it did its
// work, which the statements turn into `Success`; a window front end is told each change and
// draws it, the console front end ignores it.
// Tests: tests/commands/window_commands_test.cpp, tests/ui_qt/user_windows_qt_test.cpp
#include <array>
#include <optional>
#include <string>

#include "support/message_form_model.h"

namespace runner_ui {
class IFrontEnd;
}

namespace runner {

inline constexpr int kUserWindowCount = 10;

class TUserWindows {
 public:
  explicit TUserWindows(runner_ui::IFrontEnd& ui) : ui_(ui) {}

  // SHOWINFO: an information window with `info`, shown at once.
  bool ShowInfo(int n, const std::string& info);
  // CHANGEINFO: fails for an empty slot and for a window without an info text area.
  bool ChangeInfo(int n, const std::string& info);
  // CREATEWINDOW: `model` holds caption, place and size; shown later by Show.
  bool Create(int n, support::TMessageFormModel model);
  bool Show(int n);
  // HIDEINFO, HIDEWINDOW: the window and its controls are destroyed, the slot emptied.
  bool Close(int n);
  // ADDLABEL, ADDBUTTON, ADDIMAGE: into the first free slot of the table.
  bool Add(int n, support::TSlotTable table, support::TSlotControl control);

  // The window in slot n, or nullptr (empty, or no such slot).
  const support::TMessageFormModel* Window(int n) const;

 private:
  std::optional<support::TMessageFormModel>* Slot(int n);

  runner_ui::IFrontEnd& ui_;
  std::array<std::optional<support::TMessageFormModel>, kUserWindowCount> slots_;
};

}  // namespace runner
