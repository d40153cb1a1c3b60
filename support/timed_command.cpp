/*
 * Starts the command, waits on the loop until it ends, the deadline passes or a stop check fires,
 * then stops an unfinished child and reports how the wait ended along with the exit code.
 */
#include "support/timed_command.h"

#include "support/command_split.h"
#include "support/wait_for.h"

namespace support {

TCommandOutcome RunTimedCommand(TEventLoop& loop, const std::string& command,
                                const std::vector<std::string>& environment,
                                const TCommandLimits& limits) {
  // The deadline is fixed before the spawn, so the time spent starting counts against it.
  const auto deadline = Clock::now() + limits.Deadline;
  TChild child(loop);
  const TSpawnOptions options{.Environment = environment, .OwnProcessGroup = true, .NoInput = true};
  if (const Status started = child.Start(SplitCommandLine(command), "", true, options); !started)
    return {.End = TCommandEnd::NotStarted, .Error = started.Error().Message};

  const TWaitEnd end = WaitFor(loop, [&] { return child.Ended(); },
                               {.Deadline = deadline, .Stop = limits.Stop, .StopWhenEnding = limits.StopWhenEnding,
                                .Mode = PumpMode::RunnerOnly});
  TCommandOutcome outcome{.End = TCommandEnd::Exited};
  if (end != TWaitEnd::Done) {
    // Stopped maps to Cancelled; every other unfinished wait end is reported as TimedOut.
    outcome.End = end == TWaitEnd::Stopped ? TCommandEnd::Cancelled : TCommandEnd::TimedOut;
    // The program is ending: no grace. A command the user stopped may still tidy up.
    const auto grace = loop.Ending() ? std::chrono::milliseconds(0) : limits.Grace;
    child.Stop(grace, PumpMode::RunnerOnly);
  }
  // A child that has still not ended after Stop has no exit status, so the outcome carries
  // kStartFailedExitCode.
  outcome.ExitCode = child.Ended() ? child.ExitCode() : kStartFailedExitCode;
  return outcome;
}

}  // namespace support
