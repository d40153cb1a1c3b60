#include "support/event_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace support;
using namespace std::chrono_literals;

namespace {

// Generous: a deadline that only a hung loop reaches.
Clock::time_point Far() { return Clock::now() + 30s; }

bool Never() { return false; }

class TPipe {
 public:
  TPipe() { EXPECT_EQ(pipe2(fds_, O_CLOEXEC | O_NONBLOCK), 0); }
  ~TPipe() {
    CloseWriteEnd();
    close(fds_[0]);
  }
  TPipe(const TPipe&) = delete;
  TPipe& operator=(const TPipe&) = delete;
  int ReadEnd() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }
  void Put() { EXPECT_EQ(write(fds_[1], "x", 1), 1); }
  bool TakeOne() {
    char c = 0;
    return read(fds_[0], &c, 1) == 1;
  }
  void CloseWriteEnd() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// Pumps until a 1 ms reference timer has ticked `ticks` times, so other timers had their chance.
void PumpForTicks(TEventLoop& loop, int ticks) {
  int n = 0;
  TTimer reference(loop, 1, [&] { ++n; });
  ASSERT_TRUE(loop.RunUntil([&] { return n >= ticks; }, Far()));
}

}  // namespace

TEST(EventLoopTimer, FiresAndRepeats) {
  TEventLoop loop;
  int n = 0;
  const auto id = loop.AddTimer([&] { ++n; });
  loop.SetTimer(id, 2);
  EXPECT_TRUE(loop.RunUntil([&] { return n >= 3; }, Far()));
  EXPECT_EQ(n, 3);  // RunUntil stops as soon as done() holds
}

TEST(EventLoopTimer, StaysQuietWhileOff) {
  struct Case {
    std::string name;
    std::function<std::shared_ptr<void>(TEventLoop&, std::function<void()>)> make;
  };
  const std::vector<Case> cases = {
      {"never set", [](TEventLoop& l, auto cb) { l.AddTimer(cb); return nullptr; }},
      {"set to 0", [](TEventLoop& l, auto cb) { l.SetTimer(l.AddTimer(cb), 0); return nullptr; }},
      {"stopped after start",
       [](TEventLoop& l, auto cb) {
         const auto id = l.AddTimer(cb);
         l.SetTimer(id, 1);
         l.SetTimer(id, 0);
         return nullptr;
       }},
      {"TTimer interval 0", [](TEventLoop& l, auto cb) { return std::make_shared<TTimer>(l, 0, cb); }},
      {"TTimer disabled",
       [](TEventLoop& l, auto cb) {
         auto t = std::make_shared<TTimer>(l, 1, cb);
         t->SetEnabled(false);
         return t;
       }},
      {"TTimer interval set to 0",
       [](TEventLoop& l, auto cb) {
         auto t = std::make_shared<TTimer>(l, 1, cb);
         t->SetInterval(0);
         return t;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEventLoop loop;
    int n = 0;
    const auto keep = c.make(loop, [&] { ++n; });
    PumpForTicks(loop, 5);
    EXPECT_EQ(n, 0);
  }
}

TEST(EventLoopTimer, SetTimerRestartsTheCountdown) {
  TEventLoop loop;
  Clock::time_point fired{};
  const auto id = loop.AddTimer([&] { fired = Clock::now(); });
  loop.SetTimer(id, 100);
  std::this_thread::sleep_for(60ms);  // most of the first countdown passes unpumped
  const auto restarted = Clock::now();
  loop.SetTimer(id, 100);
  ASSERT_TRUE(loop.RunUntil([&] { return fired != Clock::time_point{}; }, Far()));
  EXPECT_GE(fired - restarted, 100ms);
}

// TTimer keeps the window timer's rule (an unchanged interval is no restart) and offers
// Restart for what must postpone a deadline; a deadline that progress only "restarted" with
// SetInterval ran out while data flowed.
TEST(EventLoopTimer, TTimerRestartAndUnchangedInterval) {
  struct Case {
    const char* name;
    std::function<void(TTimer&)> touch;  // 60 ms into a 100 ms countdown
    bool postponed;                      // fires 100 ms after the touch, not at the first due
    bool fires;
  };
  const std::vector<Case> cases = {
      {"SetInterval with the same value", [](TTimer& t) { t.SetInterval(100); }, false, true},
      {"Restart", [](TTimer& t) { t.Restart(); }, true, true},
      {"Restart while disabled", [](TTimer& t) { t.SetEnabled(false), t.Restart(); }, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEventLoop loop;
    Clock::time_point fired{};
    TTimer timer(loop, 100, [&] {
      if (fired == Clock::time_point{}) fired = Clock::now();
    });
    const auto started = Clock::now();
    std::this_thread::sleep_for(60ms);
    const auto touched = Clock::now();
    c.touch(timer);
    loop.RunUntil([&] { return fired != Clock::time_point{}; }, Clock::now() + 400ms);
    if (!c.fires) {
      EXPECT_EQ(fired, Clock::time_point{});
      continue;
    }
    ASSERT_NE(fired, Clock::time_point{});
    if (c.postponed) {
      EXPECT_GE(fired - touched, 100ms);
    } else {
      EXPECT_GE(fired - started, 100ms);
      EXPECT_LT(fired - touched, 100ms);
    }
  }
}

TEST(EventLoopTimer, MissedTicksCollapseIntoOneCall) {
  TEventLoop loop;
  std::vector<Clock::time_point> calls;
  TTimer timer(loop, 20, [&] { calls.push_back(Clock::now()); });
  std::this_thread::sleep_for(150ms);  // several ticks are missed
  const auto before = Clock::now();
  EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 0));
  EXPECT_EQ(calls.size(), 1u);
  ASSERT_TRUE(loop.RunUntil([&] { return calls.size() >= 2; }, Far()));
  EXPECT_GE(calls[1] - before, 20ms);  // the next tick counts from the late call
}

TEST(EventLoopTimer, DoesNotFireInsideItsOwnCallback) {
  TEventLoop loop;
  int depth = 0, maxDepth = 0, n = 0;
  TTimer timer(loop, 1, [&] {
    ++n;
    maxDepth = std::max(maxDepth, ++depth);
    PumpForTicks(loop, 3);  // long enough for the 1 ms timer to be due again
    --depth;
  });
  ASSERT_TRUE(loop.RunUntil([&] { return n >= 2; }, Far()));
  EXPECT_EQ(maxDepth, 1);
}

TEST(EventLoopWatch, DeliversOnceUntilRearmed) {
  struct Case {
    std::string name;
    short events;
    short expected;
    bool useWriteEnd;
    std::function<void(TPipe&)> prepare;
  };
  const std::vector<Case> cases = {
      {"readable", POLLIN, POLLIN, false, [](TPipe& p) { p.Put(); }},
      {"writable", POLLOUT, POLLOUT, true, [](TPipe&) {}},
      {"peer closed", POLLIN, POLLHUP, false, [](TPipe& p) { p.CloseWriteEnd(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEventLoop loop;
    TPipe pipe;
    c.prepare(pipe);
    int n = 0;
    short got = 0;
    TFdWatch watch(loop, c.useWriteEnd ? pipe.WriteEnd() : pipe.ReadEnd(), c.events,
                   [&](short revents) { ++n, got = revents; });
    EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 30000));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(got & c.expected);
    // Still ready, but disarmed: quiet.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(loop.PumpOnce(PumpMode::All, 0));
    EXPECT_EQ(n, 1);
    watch.Rearm(c.events);
    EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 30000));
    EXPECT_EQ(n, 2);
  }
}

TEST(EventLoopWatch, HandlerThatRearmsAndPumpsIsNotReentered) {
  TEventLoop loop;
  TPipe pipe;
  pipe.Put();
  pipe.Put();
  int n = 0, depth = 0, maxDepth = 0;
  std::unique_ptr<TFdWatch> watch;
  watch = std::make_unique<TFdWatch>(loop, pipe.ReadEnd(), POLLIN, [&](short) {
    ++n;
    maxDepth = std::max(maxDepth, ++depth);
    EXPECT_TRUE(pipe.TakeOne());
    watch->Rearm(POLLIN);  // a byte is still waiting
    loop.PumpOnce(PumpMode::All, 0);
    --depth;
  });
  EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 30000));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 30000));  // the second byte, after the handler left
  EXPECT_EQ(n, 2);
  EXPECT_EQ(maxDepth, 1);
}

// Both pipes are ready in the same round; whichever handler runs first pumps, so the other one
// is delivered, reads and re-arms inside it. The outer round must not deliver it again.
TEST(EventLoopWatch, ReadinessFoundBeforeANestedPumpIsNotRedelivered) {
  TEventLoop loop;
  struct Side {
    TPipe pipe;
    std::unique_ptr<TFdWatch> watch;
    int calls = 0;
    bool foundEmpty = false;
  } sides[2];
  bool pumped = false;
  for (Side& s : sides) {
    s.pipe.Put();
    s.watch = std::make_unique<TFdWatch>(loop, s.pipe.ReadEnd(), POLLIN, [&](short) {
      ++s.calls;
      if (!s.pipe.TakeOne()) s.foundEmpty = true;
      s.watch->Rearm(POLLIN);
      if (!std::exchange(pumped, true)) loop.PumpOnce(PumpMode::All, 0);
    });
  }
  EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 30000));
  for (const Side& s : sides) {
    EXPECT_EQ(s.calls, 1);
    EXPECT_FALSE(s.foundEmpty);
  }
}

TEST(EventLoopRemoval, WatchesDestroyingEachOtherInOneRound) {
  TEventLoop loop;
  TPipe a, b;
  a.Put();
  b.Put();
  int na = 0, nb = 0;
  std::unique_ptr<TFdWatch> wa, wb;
  wa = std::make_unique<TFdWatch>(loop, a.ReadEnd(), POLLIN, [&](short) { ++na, wb.reset(); });
  wb = std::make_unique<TFdWatch>(loop, b.ReadEnd(), POLLIN, [&](short) { ++nb, wa.reset(); });
  EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 30000));
  EXPECT_EQ(na + nb, 1);
  for (auto* w : {&wa, &wb}) {
    if (*w) (*w)->Rearm(POLLIN);
  }
  EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 30000));  // the survivor only
  EXPECT_EQ(na + nb, 2);
  EXPECT_TRUE(na == 0 || nb == 0);
}

TEST(EventLoopRemoval, TimersDestroyingEachOtherInOneRound) {
  TEventLoop loop;
  int na = 0, nb = 0;
  std::unique_ptr<TTimer> ta, tb;
  ta = std::make_unique<TTimer>(loop, 1, [&] { ++na, tb.reset(); });
  tb = std::make_unique<TTimer>(loop, 1, [&] { ++nb, ta.reset(); });
  std::this_thread::sleep_for(10ms);  // both due before the first pump
  EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 0));
  EXPECT_EQ(na + nb, 1);
  PumpForTicks(loop, 5);
  EXPECT_TRUE(na == 0 || nb == 0);
}

// A handler replaces itself: the old one is destroyed while it runs (ASan sees any use of it
// afterwards), the new one starts on a later round.
TEST(EventLoopRemoval, HandlersReplacingThemselves) {
  TEventLoop loop;
  TPipe pipe;
  pipe.Put();
  int oldCalls = 0, newCalls = 0;
  std::unique_ptr<TFdWatch> watch;
  watch = std::make_unique<TFdWatch>(loop, pipe.ReadEnd(), POLLIN, [&](short) {
    watch = std::make_unique<TFdWatch>(loop, pipe.ReadEnd(), POLLIN, [&](short) { ++newCalls; });
    ++oldCalls;
  });
  std::unique_ptr<TTimer> timer;
  int oldTicks = 0, newTicks = 0;
  timer = std::make_unique<TTimer>(loop, 1, [&] {
    timer = std::make_unique<TTimer>(loop, 1, [&] { ++newTicks; });
    ++oldTicks;
  });
  ASSERT_TRUE(loop.RunUntil([&] { return newCalls == 1 && newTicks >= 2; }, Far()));
  EXPECT_EQ(oldCalls, 1);
  EXPECT_EQ(oldTicks, 1);
}

TEST(EventLoopModes, RunnerOnlyDefersEngineEvents) {
  TEventLoop loop;
  TPipe enginePipe, runnerPipe;
  enginePipe.Put();
  runnerPipe.Put();
  int engine[3] = {}, runner[3] = {};
  TFdWatch ew(loop, enginePipe.ReadEnd(), POLLIN, [&](short) { ++engine[0]; }, EventClass::Engine);
  TTimer et(loop, 1, [&] { ++engine[1]; }, EventClass::Engine);
  loop.Post([&] { ++engine[2]; }, EventClass::Engine);
  TFdWatch rw(loop, runnerPipe.ReadEnd(), POLLIN, [&](short) { ++runner[0]; }, EventClass::Runner);
  TTimer rt(loop, 1, [&] { ++runner[1]; }, EventClass::Runner);
  loop.Post([&] { ++runner[2]; }, EventClass::Runner);
  std::this_thread::sleep_for(10ms);  // both timers due

  const auto allRan = [](const int* n) { return n[0] > 0 && n[1] > 0 && n[2] > 0; };
  ASSERT_TRUE(loop.RunUntil([&] { return allRan(runner); }, Far(), PumpMode::RunnerOnly));
  EXPECT_EQ(engine[0] + engine[1] + engine[2], 0);

  // Nothing of the runner's is left; the pending engine events must not cut the wait short.
  rt.SetEnabled(false);
  const auto start = Clock::now();
  EXPECT_FALSE(loop.PumpOnce(PumpMode::RunnerOnly, 50));
  EXPECT_GE(Clock::now() - start, 50ms);
  EXPECT_EQ(engine[0] + engine[1] + engine[2], 0);

  EXPECT_TRUE(loop.RunUntil([&] { return allRan(engine); }, Far(), PumpMode::All));
}

TEST(EventLoopPost, PostFromAnotherThreadWakesABlockedPump) {
  TEventLoop loop;
  bool ran = false;
  std::thread poster([&] {
    std::this_thread::sleep_for(50ms);  // let the loop block first
    loop.Post([&] { ran = true; });
  });
  const bool woke = loop.RunUntil([&] { return ran; }, Far());
  poster.join();
  EXPECT_TRUE(woke);
}

TEST(EventLoopPost, EachThreadsPostsRunInOrder) {
  TEventLoop loop;
  constexpr int kThreads = 4, kPosts = 2000;
  std::vector<int> last(kThreads, -1);
  int total = 0;
  bool ordered = true;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) {
        loop.Post([&, t, i] {
          ordered = ordered && last[t] == i - 1;
          last[t] = i;
          ++total;
        });
      }
    });
  }
  EXPECT_TRUE(loop.RunUntil([&] { return total == kThreads * kPosts; }, Far()));
  for (auto& p : posters) p.join();
  EXPECT_TRUE(ordered);
}

TEST(EventLoopPost, OrderHoldsWhenACallbackPumps) {
  TEventLoop loop;
  std::string log;
  loop.Post([&] {
    log += 'A';
    loop.Post([&] { log += 'D'; });
    loop.PumpOnce(PumpMode::All, 0);
  });
  loop.Post([&] { log += 'B'; });
  loop.Post([&] { log += 'C'; });
  EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 0));
  EXPECT_EQ(log, "ABCD");
  EXPECT_FALSE(loop.PumpOnce(PumpMode::All, 0));
}

TEST(EventLoopPost, RepostWaitsForTheNextPump) {
  TEventLoop loop;
  int n = 0;
  std::function<void()> again = [&] {
    if (++n < 100) loop.Post(again);
  };
  loop.Post(again);
  EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 0));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(loop.PumpOnce(PumpMode::All, 0));
  EXPECT_EQ(n, 2);
}

TEST(EventLoopRunUntil, ReturnsFalseNotBeforeTheDeadline) {
  struct Case {
    std::string name;
    int timerMs;  // 0: no timer
  };
  // A timer due long after the deadline must not stretch the wait.
  const std::vector<Case> cases = {{"idle", 0}, {"busy timer", 1}, {"timer after deadline", 20000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEventLoop loop;
    int ticks = 0;
    TTimer timer(loop, c.timerMs, [&] { ++ticks; });
    const auto deadline = Clock::now() + 100ms;
    EXPECT_FALSE(loop.RunUntil(Never, deadline));
    EXPECT_GE(Clock::now(), deadline);
    if (c.timerMs > 1000) {
      EXPECT_EQ(ticks, 0);
    }
  }
}

TEST(EventLoopRunUntil, StopsEarly) {
  TEventLoop loop;
  bool ran = false;
  loop.Post([&] { ran = true; });
  EXPECT_TRUE(loop.RunUntil([] { return true; }, Far()));
  EXPECT_FALSE(ran);  // done() is checked before pumping

  loop.Post([&] { loop.SetEnding(); });
  EXPECT_FALSE(loop.RunUntil(Never, Clock::time_point::max()));
  EXPECT_TRUE(loop.Ending());
  EXPECT_TRUE(ran);
}

namespace {

// Runs in a forked child: the handlers and the ending flag stay out of the test process.
[[noreturn]] void RaiseInChild(int sig) {
  alarm(60);  // a loop that never wakes dies of SIGALRM and fails the test
  TEventLoop loop;
  loop.InstallSignalHandlers();
  if (loop.Ending()) _exit(2);
  std::thread raiser([sig] {
    std::this_thread::sleep_for(50ms);  // let the loop block first
    raise(sig);
  });
  const bool done = loop.RunUntil(Never, Clock::time_point::max());
  raiser.join();
  if (done || !loop.Ending()) _exit(3);
  raise(SIGPIPE);  // ignored
  _exit(0);
}

}  // namespace

class EventLoopSignal : public testing::TestWithParam<int> {};

TEST_P(EventLoopSignal, SetsEndingAndWakesTheLoop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RaiseInChild(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, EventLoopSignal, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& p) { return std::string(sigabbrev_np(p.param)); });
