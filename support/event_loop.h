#pragma once
// The single-threaded event loop that drives sockets, timers and posted calls, the way window
// messages drove the original design. Everything runs on the thread that pumps the loop.
//
// - fd watches are one-shot: after a watch fired, it stays quiet until Rearm() is called
//   (after the handler read, or after a send hit EAGAIN), so a handler never re-enters itself.
// - timers repeat with their interval; interval 0 means off.
// - events belong to a class: the runner's own (window, timers) or the engine's (sockets);
//   PumpMode::RunnerOnly defers engine events until a later PumpMode::All.
// - SIGINT/SIGTERM/SIGHUP set the "application is ending" flag through the loop.
// - objects that are destroyed (TTimer, TFdWatch) never receive a late event.
// Tests: tests/support/event_loop_test.cpp
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace support {

using Clock = std::chrono::steady_clock;

enum class EventClass { Runner, Engine };
enum class PumpMode { All, RunnerOnly };

class TEventLoop {
 public:
  using Id = std::uint64_t;

  TEventLoop();
  ~TEventLoop();
  TEventLoop(const TEventLoop&) = delete;
  TEventLoop& operator=(const TEventLoop&) = delete;

  // fd watch: `events` is a poll() mask (POLLIN, POLLOUT); the callback gets the revents.
  // The watch is armed on creation and disarmed after each delivery.
  Id AddWatch(int fd, short events, std::function<void(short revents)> callback,
              EventClass cls = EventClass::Engine);
  void Rearm(Id watch, short events);
  void RemoveWatch(Id watch);

  // Timer: fires every `intervalMs` while set; SetTimer(0) stops it, SetTimer(n) restarts the
  // countdown from now.
  Id AddTimer(std::function<void()> callback, EventClass cls = EventClass::Runner);
  void SetTimer(Id timer, int intervalMs);
  void RemoveTimer(Id timer);

  // Runs the callback on the next pump (from any thread; this is the one thread-safe call).
  void Post(std::function<void()> callback, EventClass cls = EventClass::Runner);

  // Runs what is ready; waits at most `maxWaitMs` (0: do not block, negative: no limit) for
  // something to happen.
  // Returns true when at least one event ran.
  bool PumpOnce(PumpMode mode, int maxWaitMs);
  // Pumps until `done()` is true (checked before every wait) or the deadline passes, or the
  // application is ending. Returns done().
  bool RunUntil(const std::function<bool()>& done, Clock::time_point deadline,
                PumpMode mode = PumpMode::All);

  // SIGINT, SIGTERM and SIGHUP set the ending flag (and wake the loop). Installed once per
  // process; the last loop that installed them receives them.
  void InstallSignalHandlers();
  bool Ending() const;
  void SetEnding();  // the same flag, set from code (Cancel button, tests)

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// RAII timer with the shape of a window timer: Interval in ms, Enabled (true on creation),
// and one callback.
class TTimer {
 public:
  TTimer(TEventLoop& loop, int intervalMs, std::function<void()> onTimer,
         EventClass cls = EventClass::Runner);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // 0 means off. Like a window timer, setting the interval it already has changes nothing:
  // the countdown goes on.
  void SetInterval(int intervalMs);
  int Interval() const { return interval_; }
  // Starts the countdown again from now with the same interval (progress that postpones a
  // deadline); nothing while the timer is off.
  void Restart();

 private:
  void Apply();
  TEventLoop& loop_;
  TEventLoop::Id id_;
  int interval_;
  bool enabled_ = false;
};

// RAII fd watch.
class TFdWatch {
 public:
  TFdWatch(TEventLoop& loop, int fd, short events, std::function<void(short)> callback,
           EventClass cls = EventClass::Engine);
  ~TFdWatch();
  TFdWatch(const TFdWatch&) = delete;
  TFdWatch& operator=(const TFdWatch&) = delete;
  void Rearm(short events);

 private:
  TEventLoop& loop_;
  TEventLoop::Id id_;
};

}  // namespace support
