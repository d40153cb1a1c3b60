#include "support/timed_command.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>

#include "support/command_split.h"

namespace support {

bool PumpUntil(TEventLoop& loop, const std::function<bool()>& done, Clock::time_point deadline,
               bool stopWhenEnding) {
  while (!done()) {
    const auto now = Clock::now();
    if (now >= deadline || (stopWhenEnding && loop.Ending())) return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    loop.PumpOnce(PumpMode::RunnerOnly, static_cast<int>(std::min<long long>(left, 60'000)));
  }
  return true;
}

TCommandOutcome RunTimedCommand(TEventLoop& loop, const std::string& command,
                                const std::vector<std::string>& environment,
                                const TCommandLimits& limits) {
  const auto start = Clock::now();
  TSpawnOptions options{.Environment = environment, .OwnProcessGroup = true, .NoInput = true};
  const Result<pid_t> child = SpawnProgram(SplitCommandLine(command), "", true, options);
  if (!child) return {.End = TCommandEnd::NotStarted, .Error = child.Error().Message};
  const pid_t pid = child.Value();

  // The watcher waits for the end without reaping (WNOWAIT): until this thread reaps below,
  // the pid and its group id stay ours, so signalling them can never hit a stranger.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  auto watch = [&loop, pid, ended] {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    ended->store(true);
    loop.Post([] {});  // wakes the pump
  };
  std::thread watcher;
  try {
    watcher = std::thread(watch);
  } catch (const std::system_error&) {
    kill(-pid, SIGKILL);
    WaitForExit(pid);
    return {.End = TCommandEnd::NotStarted, .Error = "Cannot watch the command: " + command};
  }

  auto isEnded = [&ended] { return ended->load(); };
  TCommandOutcome outcome{.End = TCommandEnd::Exited};
  if (!PumpUntil(loop, isEnded, start + limits.Deadline, limits.StopWhenEnding)) {
    outcome.End = loop.Ending() && limits.StopWhenEnding ? TCommandEnd::Cancelled
                                                         : TCommandEnd::TimedOut;
    kill(-pid, SIGTERM);
    if (outcome.End == TCommandEnd::TimedOut)
      PumpUntil(loop, isEnded, Clock::now() + limits.Grace, false);
    // Also ends what the command left behind in its group after the leader obeyed SIGTERM.
    kill(-pid, SIGKILL);
  }
  watcher.join();
  outcome.ExitCode = WaitForExit(pid);
  return outcome;
}

}  // namespace support
