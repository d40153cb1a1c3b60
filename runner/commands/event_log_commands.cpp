// EVENTLOGINFORMATION, EVENTLOGWARNING and EVENTLOGERROR: one event under the script's file
// name, with a category number (0 when the first argument is not an integer) and a text.
// Nothing here ends the run: a failure sets Success false and says why.
#include "runner/commands/system_family.h"
#include "runner/core/text_routines.h"
#include "support/text.h"

namespace runner_commands {

using support::TEventKind;
using support::TKeyword;

bool RunEventLogStatement(runner::TScriptOltavo& runner, TKeyword keyword,
                          const std::string& argument) {
  TEventKind kind = TEventKind::Information;
  if (keyword == TKeyword::EVENTLOGINFORMATION)
    kind = TEventKind::Information;
  else if (keyword == TKeyword::EVENTLOGWARNING)
    kind = TEventKind::Warning;
  else if (keyword == TKeyword::EVENTLOGERROR)
    kind = TEventKind::Error;
  else
    return false;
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
  return true;
}

}  // namespace runner_commands
