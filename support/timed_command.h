#pragma once
// Runs a command to its end within a deadline, pumping the event loop meanwhile, for the
// dial-up commands: the caller waits synchronously (support/wait_for.h, with the deadline) but
// the runner's window, timers and the "application is ending" flag keep working; the loop
// sees the command's end through its pidfd. A command past its deadline is stopped with its
// whole process group (SIGTERM, then SIGKILL after a grace period) and always reaped.
// Tests: tests/support/dialup_test.cpp
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/event_loop.h"
#include "support/process.h"

namespace support {

enum class TCommandEnd { Exited, TimedOut, Cancelled, NotStarted };

struct TCommandOutcome {
  TCommandEnd End = TCommandEnd::NotStarted;
  // Exited: the exit status (128 + signal when a signal ended it). Otherwise not meaningful.
  std::uint32_t ExitCode = kStartFailedExitCode;
  std::string Error{};  // NotStarted: why
};

struct TCommandLimits {
  std::chrono::milliseconds Deadline{std::chrono::seconds(60)};
  std::chrono::milliseconds Grace{std::chrono::seconds(2)};  // from SIGTERM to SIGKILL
  // Stop the command (Cancelled) when the application is ending. Off for the commands that
  // must still run while the program shuts down, such as hanging up.
  bool StopWhenEnding = true;
  // The owner's cancel check (the user pressed Cancel); stops the command as Cancelled.
  std::function<bool()> Stop{};
};

// `command` is split into arguments (support/command_split.h), a bare program name is looked
// up in PATH; it starts in its own process group with standard input from /dev/null and
// `environment` (NAME=value entries) added to ours. Pumps `loop` with PumpMode::RunnerOnly:
// engine events wait, as they would behind a blocking call.
TCommandOutcome RunTimedCommand(TEventLoop& loop, const std::string& command,
                                const std::vector<std::string>& environment,
                                const TCommandLimits& limits);

}  // namespace support
