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

using TArgs = std::vector<std::string>;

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

bool ShowInfo(runner::TUserWindows& w, const TArgs& a) { return w.ShowInfo(WindowNumber(a, 2), Text(a, 1)); }
bool ChangeInfo(runner::TUserWindows& w, const TArgs& a) { return w.ChangeInfo(WindowNumber(a, 2), Text(a, 1)); }
bool Close(runner::TUserWindows& w, const TArgs& a) { return w.Close(WindowNumber(a, 1)); }
bool Show(runner::TUserWindows& w, const TArgs& a) { return w.Show(WindowNumber(a, 1)); }
bool AddLabel(runner::TUserWindows& w, const TArgs& a) { return AddControl(w, TSlotTable::Labels, a); }
bool AddButton(runner::TUserWindows& w, const TArgs& a) { return AddControl(w, TSlotTable::Buttons, a); }
bool AddImage(runner::TUserWindows& w, const TArgs& a) { return AddControl(w, TSlotTable::Images, a); }

// Every statement sets Success to what it did.
template <bool (*Change)(runner::TUserWindows&, const TArgs&)>
void Run(const TStatementCall& c) {
  c.runner.Success = Change(c.runner.UserWindows(), runner::SplitArgs(c.argument));
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::SHOWINFO, .run = Run<ShowInfo>},
    {.keyword = TKeyword::CHANGEINFO, .run = Run<ChangeInfo>},
    {.keyword = TKeyword::HIDEINFO, .run = Run<Close>},
    {.keyword = TKeyword::HIDEWINDOW, .run = Run<Close>},
    {.keyword = TKeyword::CREATEWINDOW, .run = Run<CreateWindow>},
    {.keyword = TKeyword::SHOWWINDOW, .run = Run<Show>},
    {.keyword = TKeyword::ADDLABEL, .run = Run<AddLabel>},
    {.keyword = TKeyword::ADDBUTTON, .run = Run<AddButton>},
    {.keyword = TKeyword::ADDIMAGE, .run = Run<AddImage>},
};

}  // namespace

std::span<const TStatementRow> UserWindowStatements() { return kRows; }

}  // namespace runner_commands
