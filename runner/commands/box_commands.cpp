// MESSAGE and INPUT: boxes the statement waits for while the loop goes on, so timers, sockets
// and Cancel keep working. Nobody to see a box (no display): the transcript says what
// happened and the run goes on.
#include <climits>
#include <optional>

#include "runner/commands/window_family.h"
#include "runner/core/text_routines.h"
#include "runner/ui/front_end.h"
#include "support/event_loop.h"
#include "support/text.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

// The box closes itself after this long; a huge number must not wrap into a short time.
int SecondsToMs(long long seconds) {
  return seconds >= INT_MAX / 1000 ? INT_MAX : static_cast<int>(seconds * 1000);
}

void Message(runner::TScriptOltavo& runner, const std::string& argument) {
  const auto [first, second] = runner::SplitTwoArgs(argument);
  const std::string text = runner::Unquote(first);
  long long seconds = 0;
  if (!support::TryParseInt(second, seconds)) seconds = 0;
  const std::unique_ptr<runner_ui::IPendingBox> box = runner.Ui().ShowMessage(text, runner.ScriptName);
  if (!box) {
    runner.WriteTranscript(TranscriptKind::trAlways, "   ---> MESSAGE: " + text);
    return;
  }
  std::optional<support::TTimer> sendEnter;
  if (seconds > 0)
    sendEnter.emplace(runner.Loop(), SecondsToMs(seconds), [&] {
      sendEnter->SetEnabled(false);
      box->Close();
    });
  runner.WaitFor([&] { return box->Done(); });
}

void Input(runner::TScriptOltavo& runner, const std::string& argument) {
  const auto [name, prompt] = runner::SplitTwoArgs(argument);
  const std::unique_ptr<runner_ui::IPendingBox> box = runner.Ui().AskInput("Please provide...", prompt);
  std::string answer;
  if (box) {
    runner.WaitFor([&] { return box->Done(); });
    if (box->Done()) answer = box->Answer();
  } else {
    runner.WriteTranscript(TranscriptKind::trAlways,
                           "   ---> INPUT: nobody to answer, " + name + " is set to the empty text");
  }
  runner.Vars().SetVar(name, answer);
}

}  // namespace

std::span<const TStatementRow> BoxStatements() {
  static constexpr TStatementRow kRows[] = {
      {.keyword = TKeyword::MESSAGE, .run = [](const TStatementCall& c) { Message(c.runner, c.argument); }},
      {.keyword = TKeyword::INPUT, .run = [](const TStatementCall& c) { Input(c.runner, c.argument); }},
  };
  return kRows;
}

}  // namespace runner_commands
