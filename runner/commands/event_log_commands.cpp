// EVENTLOGINFORMATION, EVENTLOGWARNING and EVENTLOGERROR: one event under the script's file
// name, with a category number (0 when the first argument is not an integer) and a text.
// Nothing here ends the run: a failure sets Success false and says why.
#include "runner/commands/system_family.h"
#include "runner/core/text_routines.h"
#include "support/text.h"

namespace runner_commands {

using support::TEventKind;
using support::TKeyword;

namespace {

void WriteEvent(runner::TScriptOltavo& runner, TEventKind kind, const std::string& argument) {
  const auto [first, text] = runner::SplitTwoArgs(argument);
  long long category = 0;
  if (!support::TryParseInt(first, category)) category = 0;
  const support::Status written = runner.EventLog().WriteEvent(
      runner.ScriptName, kind, static_cast<int>(category & 0xffff), text);
  runner.Success = written.Ok();
  if (!written)
    runner.WriteTranscript(
        runner::TranscriptKind::trAlways,
        "   ---> Error: This user can't write to NT's Eventlogs: " + written.Error().Message);
}

template <TEventKind Kind>
void WriteEventOf(const TStatementCall& c) {
  WriteEvent(c.runner, Kind, c.argument);
}

}  // namespace

std::span<const TStatementRow> EventLogStatements() {
  static constexpr TStatementRow kRows[] = {
      {.keyword = TKeyword::EVENTLOGERROR, .run = WriteEventOf<TEventKind::Error>},
      {.keyword = TKeyword::EVENTLOGWARNING, .run = WriteEventOf<TEventKind::Warning>},
      {.keyword = TKeyword::EVENTLOGINFORMATION, .run = WriteEventOf<TEventKind::Information>},
  };
  return kRows;
}

}  // namespace runner_commands
