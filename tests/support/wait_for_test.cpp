/*
 * Checks WaitFor's three outcomes: Done when the predicate turns true, Stopped when the Stop
 * callback returns true or the loop is marked ending with StopWhenEnding set, and TimedOut at the
 * deadline. Timers armed on the TEventLoop change the state while WaitFor pumps it, and RunnerOnly
 * mode is shown to hold back timers of EventClass::Engine.
 */
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace support;
using namespace std::chrono_literals;

namespace {

// A deadline far enough away that only the intended event can end the wait.
Clock::time_point Far() { return Clock::now() + 30s; }

}  // namespace

// Each case arms one 20 ms timer that changes the world, then waits.
TEST(WaitFor, EndsForTheRightReason) {
  struct TCase {
    std::string name;
    enum { MakeDone, RequestStop, SetEnding, Nothing } timer;
    bool stopWhenEnding;
    TWaitEnd expected;
  };
  const std::vector<TCase> cases = {
      {"done", TCase::MakeDone, true, TWaitEnd::Done},
      {"owner's cancel check", TCase::RequestStop, true, TWaitEnd::Stopped},
      {"application ending", TCase::SetEnding, true, TWaitEnd::Stopped},
      {"nothing happens: the deadline", TCase::Nothing, true, TWaitEnd::TimedOut},
  };
  for (const TCase& c : cases) {
    TEventLoop loop;
    bool done = false, stop = false;
    TTimer change(loop, 20, [&] {
      if (c.timer == TCase::MakeDone) done = true;
      if (c.timer == TCase::RequestStop) stop = true;
      if (c.timer == TCase::SetEnding) loop.SetEnding();
    });
    // Only the Nothing case gets a near deadline of 100 ms; the others wait on their 20 ms timer
    // and must never time out.
    const auto deadline = c.timer == TCase::Nothing ? Clock::now() + 100ms : Far();
    const TWaitEnd end = WaitFor(loop, [&] { return done; },
                                 {.Deadline = deadline, .Stop = [&] { return stop; },
                                  .StopWhenEnding = c.stopWhenEnding});
    EXPECT_EQ(end, c.expected) << c.name;
    if (c.expected == TWaitEnd::TimedOut) {
      // A TimedOut result must not come before the deadline.
      EXPECT_GE(Clock::now(), deadline) << c.name;
    }
  }
}

// A hang-up must still be waited for while the program ends.
TEST(WaitFor, WaitThatIgnoresTheEndingFlagRunsToItsEnd) {
  TEventLoop loop;
  // Ending is set before the wait, yet with StopWhenEnding false the wait runs until the third 5
  // ms tick.
  loop.SetEnding();
  int ticks = 0;
  TTimer tick(loop, 5, [&] { ++ticks; });
  EXPECT_EQ(WaitFor(loop, [&] { return ticks >= 3; }, {.Deadline = Far(), .StopWhenEnding = false}),
            TWaitEnd::Done);
  const auto deadline = Clock::now() + 50ms;
  EXPECT_EQ(WaitFor(loop, [] { return false; }, {.Deadline = deadline, .StopWhenEnding = false}),
            TWaitEnd::TimedOut);
  EXPECT_GE(Clock::now(), deadline);
}

TEST(WaitFor, RunnerOnlyWaitDefersEngineEvents) {
  TEventLoop loop;
  bool engineRan = false, runnerRan = false;
  TTimer engine(loop, 1, [&] { engineRan = true; }, EventClass::Engine);
  TTimer runner(loop, 30, [&] { runnerRan = true; });
  // The 1 ms engine timer is due long before the 30 ms runner timer, yet it has not run when the
  // wait ends.
  EXPECT_EQ(WaitFor(loop, [&] { return runnerRan; }, {.Deadline = Far(), .Mode = PumpMode::RunnerOnly}),
            TWaitEnd::Done);
  EXPECT_FALSE(engineRan);
}
