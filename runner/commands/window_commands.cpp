// Commands for the runner window: layout, visibility, captions, position, the busy strip.
// Without a display the front end ignores the window calls; the transcript lines are written
// all the same.
#include <climits>
#include <optional>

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
  runner.Ui().ShowApplication(how);
  for (int i = 0; i < pumps; ++i) runner.PumpMessages();
  runner.WriteTranscript(TranscriptKind::trExecution, line);
}

std::optional<int> IntegerArgument(const std::string& argument) {
  long long v = 0;
  if (!support::TryParseInt(runner::SplitTwoArgs(argument).first, v) || v < INT_MIN || v > INT_MAX)
    return std::nullopt;
  return static_cast<int>(v);
}

void Caption(const TStatementCall& c, TCaption which) {
  c.runner.Ui().SetCaption(which, runner::SplitTwoArgs(c.argument).first);
}

// WINTOP and WINLEFT: an argument that is not a number moves nothing.
void Move(const TStatementCall& c, bool top) {
  const std::optional<int> at = IntegerArgument(c.argument);
  if (!at) return;
  if (top) c.runner.Ui().MoveWindow(std::nullopt, at);
  else c.runner.Ui().MoveWindow(at, std::nullopt);
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::NORMALWINDOW, .run = [](const TStatementCall& c) { c.runner.SetWindowMode(0); }},
    {.keyword = TKeyword::GRAPHICWINDOW, .run = [](const TStatementCall& c) { c.runner.SetWindowMode(1); }},
    {.keyword = TKeyword::HIDEAPP,
     .run =
         [](const TStatementCall& c) {
           c.runner.AppHidden = true;
           ShowApplication(c.runner, TAppShow::HideApp, 1, "   ---> HIDEAPP: Hiding application from taskbar");
         }},
    {.keyword = TKeyword::SHOWAPP,
     .run =
         [](const TStatementCall& c) {
           c.runner.AppHidden = false;
           ShowApplication(c.runner, TAppShow::ShowApp, 2, "   ---> SHOWAPP: Re-Showing application on taskbar");
         }},
    {.keyword = TKeyword::SILENT,
     .run =
         [](const TStatementCall& c) {
           ShowApplication(c.runner, TAppShow::Silent, 1, "   ---> SILENT: Minimized application to taskbar");
         }},
    {.keyword = TKeyword::RESTORE,
     .run =
         [](const TStatementCall& c) {
           ShowApplication(c.runner, TAppShow::Restore, 1, "   ---> RESTORE: Restored application From taskbar");
         }},
    {.keyword = TKeyword::TOGGLEBUSY,
     .run =
         [](const TStatementCall& c) {
           c.runner.BusyVisible = !c.runner.BusyVisible;
           c.runner.Ui().SetBusy(c.runner.BusyVisible);
         }},
    {.keyword = TKeyword::WINTOP, .run = [](const TStatementCall& c) { Move(c, true); }},
    {.keyword = TKeyword::WINLEFT, .run = [](const TStatementCall& c) { Move(c, false); }},
    {.keyword = TKeyword::TITLE, .run = [](const TStatementCall& c) { Caption(c, TCaption::Window); }},
    {.keyword = TKeyword::WINDOWCAPTION, .run = [](const TStatementCall& c) { Caption(c, TCaption::Window); }},
    {.keyword = TKeyword::APPLICATIONCAPTION,
     .run = [](const TStatementCall& c) { Caption(c, TCaption::Application); }},
    {.keyword = TKeyword::ZANDRELLABEL, .run = [](const TStatementCall& c) { Caption(c, TCaption::TitleLabel); }},
    {.keyword = TKeyword::CANCELBUTTON, .run = [](const TStatementCall& c) { Caption(c, TCaption::CancelButton); }},
};

}  // namespace

std::span<const TStatementRow> RunnerWindowStatements() { return kRows; }

}  // namespace runner_commands
