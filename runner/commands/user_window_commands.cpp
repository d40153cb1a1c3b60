// The script's own windows: SHOWINFO, CHANGEINFO, HIDEINFO, CREATEWINDOW, SHOWWINDOW,
// HIDEWINDOW, ADDLABEL, ADDBUTTON, ADDIMAGE. None of them fails the run: each sets Success.
// A window number outside 1 to 10 and a 21st control of one kind set Success false.
#include <climits>
#include <optional>

#include "runner/commands/window_family.h"
#include "runner/core/text_routines.h"
#include "support/text.h"

namespace runner_commands {

using support::TKeyword;
using support::TSlotControl;
using support::TSlotTable;

namespace {

// Argument i (from 1) as a number; missing or not an integer: nothing.
std::optional<int> Number(const std::vector<std::string>& args, size_t i) {
  long long v = 0;
  if (i >= args.size() || !support::TryParseInt(args[i], v) || v < INT_MIN || v > INT_MAX)
    return std::nullopt;
  return static_cast<int>(v);
}

// A window number: missing or not an integer means window 1; a number too large for any slot
// is no window.
int WindowNumber(const std::vector<std::string>& args, size_t i) {
  long long v = 0;
  if (i >= args.size() || !support::TryParseInt(args[i], v)) return 1;
  return v < 1 || v > runner::kUserWindowCount ? 0 : static_cast<int>(v);
}

std::string Text(const std::vector<std::string>& args, size_t i) {
  return i < args.size() ? args[i] : std::string();
}

bool CreateWindow(runner::TUserWindows& windows, const std::vector<std::string>& args) {
  support::TMessageFormModel model;
  model.HasInfo = false;
  if (args.size() > 2) model.Caption = args[2];
  const std::optional<int> left = Number(args, 3), top = Number(args, 4);
  if (left && top) model.Left = left, model.Top = top;  // else centred
  if (const auto width = Number(args, 5)) model.Width = *width;
  if (const auto height = Number(args, 6)) model.Height = *height;
  return windows.Create(WindowNumber(args, 1), std::move(model));
}

// ADDLABEL n text [left [top]]; ADDBUTTON and ADDIMAGE also take [width [height]].
bool AddControl(runner::TUserWindows& windows, TSlotTable table, const std::vector<std::string>& args) {
  TSlotControl control{Text(args, 2), Number(args, 3), Number(args, 4)};
  if (table != TSlotTable::Labels) control.Width = Number(args, 5), control.Height = Number(args, 6);
  return windows.Add(WindowNumber(args, 1), table, std::move(control));
}

}  // namespace

bool RunUserWindowStatement(runner::TScriptOltavo& runner, TKeyword k, const std::string& argument) {
  runner::TUserWindows& windows = runner.UserWindows();
  const std::vector<std::string> args = runner::SplitArgs(argument);
  bool ok = false;
  if (k == TKeyword::SHOWINFO) ok = windows.ShowInfo(WindowNumber(args, 2), Text(args, 1));
  else if (k == TKeyword::CHANGEINFO) ok = windows.ChangeInfo(WindowNumber(args, 2), Text(args, 1));
  else if (k == TKeyword::HIDEINFO || k == TKeyword::HIDEWINDOW) ok = windows.Close(WindowNumber(args, 1));
  else if (k == TKeyword::CREATEWINDOW) ok = CreateWindow(windows, args);
  else if (k == TKeyword::SHOWWINDOW) ok = windows.Show(WindowNumber(args, 1));
  else if (k == TKeyword::ADDLABEL) ok = AddControl(windows, TSlotTable::Labels, args);
  else if (k == TKeyword::ADDBUTTON) ok = AddControl(windows, TSlotTable::Buttons, args);
  else if (k == TKeyword::ADDIMAGE) ok = AddControl(windows, TSlotTable::Images, args);
  else return false;
  runner.Success = ok;
  return true;
}

}  // namespace runner_commands
