// Commands for the runner window: layout, visibility, captions, position, the busy strip.
// Without a display the front end ignores the window calls; the transcript lines are written
// all the same.
#include <algorithm>
#include <climits>
#include <optional>

#include "runner/commands/command_families.h"
#include "runner/commands/window_family.h"
#include "runner/core/text_routines.h"
#include "runner/ui/front_end.h"
#include "support/text.h"

namespace runner_commands {

using runner::TranscriptKind;
using runner_ui::TAppShow;
using runner_ui::TCaption;
using support::TKeyword;

namespace {

// HIDEAPP, SHOWAPP, SILENT and RESTORE: the window change, its messages, then the line.
void ShowApplication(runner::TScriptOltavo& runner, TAppShow how, int pumps, const char* line) {
  // The window change comes first, then the given number of message pumps so the front end can act
  // on it, and only then the transcript line.
  runner.Ui().ShowApplication(how);
  for (int i = 0; i < pumps; ++i) runner.PumpMessages();
  runner.WriteTranscript(TranscriptKind::trExecution, line);
}

// Only the first of the arguments is read. A value outside int, such as "99999999999", counts as
// not a number.
std::optional<int> IntegerArgument(const std::string& argument) {
  long long v = 0;
  if (!support::TryParseInt(runner::SplitTwoArgs(argument).first, v) || v < INT_MIN || v > INT_MAX)
    return std::nullopt;
  return static_cast<int>(v);
}

// Returning false for a keyword that is not a caption makes RunWindowCommand try the box and
// user-window modules next.
bool SetCaption(runner::TScriptOltavo& runner, TKeyword k, const std::string& argument) {
  TCaption which = TCaption::Window;
  if (k == TKeyword::TITLE || k == TKeyword::WINDOWCAPTION) which = TCaption::Window;
  else if (k == TKeyword::APPLICATIONCAPTION) which = TCaption::Application;
  else if (k == TKeyword::ZANDRELLABEL) which = TCaption::TitleLabel;
  else if (k == TKeyword::CANCELBUTTON) which = TCaption::CancelButton;
  else return false;
  // Only the first argument becomes the caption.
  runner.Ui().SetCaption(which, runner::SplitTwoArgs(argument).first);
  return true;
}

}  // namespace

bool RunRunnerWindowStatement(runner::TScriptOltavo& runner, TKeyword k, const std::string& argument) {
  if (k == TKeyword::NORMALWINDOW || k == TKeyword::GRAPHICWINDOW) {
    // GRAPHICWINDOW sets mode 1, and NORMALWINDOW sets mode 0.
    runner.SetWindowMode(k == TKeyword::GRAPHICWINDOW ? 1 : 0);
  } else if (k == TKeyword::HIDEAPP) {
    // The flag is set before the window call.
    runner.AppHidden = true;
    ShowApplication(runner, TAppShow::HideApp, 1, "   ---> HIDEAPP: Hiding application from taskbar");
  } else if (k == TKeyword::SHOWAPP) {
    runner.AppHidden = false;
    ShowApplication(runner, TAppShow::ShowApp, 2, "   ---> SHOWAPP: Re-Showing application on taskbar");
  } else if (k == TKeyword::SILENT) {
    ShowApplication(runner, TAppShow::Silent, 1, "   ---> SILENT: Minimized application to taskbar");
  } else if (k == TKeyword::RESTORE) {
    ShowApplication(runner, TAppShow::Restore, 1, "   ---> RESTORE: Restored application From taskbar");
  } else if (k == TKeyword::TOGGLEBUSY) {
    // The stored flag is flipped and the new state is sent, so the runner's flag and the shown
    // strip keep the same value.
    runner.BusyVisible = !runner.BusyVisible;
    runner.Ui().SetBusy(runner.BusyVisible);
  } else if (k == TKeyword::WINTOP || k == TKeyword::WINLEFT) {
    const std::optional<int> at = IntegerArgument(argument);
    // Returning true marks the statement as handled, so a bad number does not fall through to the
    // other modules.
    if (!at) return true;  // not a number: nothing moves
    // An empty coordinate leaves that side of the window where it is.
    if (k == TKeyword::WINTOP) runner.Ui().MoveWindow(std::nullopt, at);
    else runner.Ui().MoveWindow(at, std::nullopt);
  } else {
    return SetCaption(runner, k, argument);
  }
  return true;
}

void RunWindowCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                      const std::string& statement) {
  // The argument is the statement's text after the keyword's own text, trimmed. The min keeps
  // substr from throwing when the statement is shorter than the keyword text.
  const std::string argument =
      support::Trim(std::string_view(statement).substr(std::min(row.text.size(), statement.size())));
  // The modules are asked in order: runner window, boxes, then the script's windows. The first
  // that recognises the keyword ends the search.
  if (RunRunnerWindowStatement(runner, row.keyword, argument)) return;
  if (RunBoxStatement(runner, row.keyword, argument)) return;
  if (RunUserWindowStatement(runner, row.keyword, argument)) return;
  // Reached only when none of the three modules recognised the keyword.
  StatementNotAvailable(runner, row);
}

}  // namespace runner_commands
