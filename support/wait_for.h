#pragma once
// The one way to wait for something while the event loop keeps running: a nested wait pumps
// the loop until the awaited thing is done, its deadline passes, or the wait is stopped (the
// owner's cancel check, or the "application is ending" flag). Statements, dial-up commands,
// program runs and web fetches all wait through here, so timers, sockets, signals and Cancel
// keep working while they wait.
// Tests: tests/support/wait_for_test.cpp
#include <functional>

#include "support/event_loop.h"

namespace support {

enum class TWaitEnd { Done, TimedOut, Stopped };

struct TWaitLimits {
  Clock::time_point Deadline = Clock::time_point::max();
  // The owner's cancel check; empty: none.
  std::function<bool()> Stop{};
  // Off for waits that must run to their end while the program shuts down (hanging up,
  // ending a child that was cancelled).
  bool StopWhenEnding = true;
  // RunnerOnly keeps engine events waiting, as they would behind a blocking call.
  PumpMode Mode = PumpMode::All;
};

// Pumps `loop` until `done()` holds (checked before every wait), the deadline passes or the
// wait is stopped; done() wins when several hold at once.
TWaitEnd WaitFor(TEventLoop& loop, const std::function<bool()>& done, const TWaitLimits& limits = {});

}  // namespace support
