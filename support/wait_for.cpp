/*
 * Runs a nested wait: with StopWhenEnding the combined condition goes to the loop's RunUntil,
 * otherwise it pumps once per turn with a timeout cut from the deadline, then rechecks the
 * conditions to report why it ended.
 */
#include "support/wait_for.h"

#include <algorithm>

namespace support {

TWaitEnd WaitFor(TEventLoop& loop, const std::function<bool()>& done, const TWaitLimits& limits) {
  const auto stopped = [&] {
    return (limits.Stop && limits.Stop()) || (limits.StopWhenEnding && loop.Ending());
  };
  if (limits.StopWhenEnding) {
    // The loop's own wait already ends on the ending flag.
    loop.RunUntil([&] { return done() || stopped(); }, limits.Deadline, limits.Mode);
  } else {
    while (!done() && !stopped()) {
      const auto now = Clock::now();
      if (now >= limits.Deadline) break;
      int waitMs = -1;
      if (limits.Deadline != Clock::time_point::max()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(limits.Deadline - now);
        // Capped at 60 s; with no deadline -1 is passed instead.
        waitMs = static_cast<int>(std::min<long long>(left.count(), 60'000));
      }
      loop.PumpOnce(limits.Mode, waitMs);
    }
  }
  if (done()) return TWaitEnd::Done;
  return stopped() ? TWaitEnd::Stopped : TWaitEnd::TimedOut;
}

}  // namespace support
