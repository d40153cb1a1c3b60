#include "support/event_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace support {

namespace {

// Written by the signal handler, so both must be lock-free atomics.
std::atomic<bool> g_signalled{false};
std::atomic<int> g_signalWakeFd{-1};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

void WriteWake(int fd) {
  const std::uint64_t one = 1;
  // EAGAIN means the counter is already non-zero: the loop wakes anyway.
  [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
}

extern "C" void OnEndingSignal(int) {
  const int savedErrno = errno;
  g_signalled.store(true);
  const int fd = g_signalWakeFd.load();
  if (fd >= 0) WriteWake(fd);
  errno = savedErrno;
}

bool Eligible(EventClass cls, PumpMode mode) {
  return mode == PumpMode::All || cls == EventClass::Runner;
}

// Clears a "callback running" flag when the callback returns, if the entry still exists.
template <typename Map>
class TRunningGuard {
 public:
  TRunningGuard(Map& map, TEventLoop::Id id) : map_(map), id_(id) { map_.at(id_).running = true; }
  ~TRunningGuard() {
    const auto it = map_.find(id_);
    if (it != map_.end()) it->second.running = false;
  }
  TRunningGuard(const TRunningGuard&) = delete;
  TRunningGuard& operator=(const TRunningGuard&) = delete;

 private:
  Map& map_;
  TEventLoop::Id id_;
};

}  // namespace

struct TEventLoop::Impl {
  struct Watch {
    int fd;
    short events;
    EventClass cls;
    bool armed = true;
    bool running = false;
    // Bumped on every Rearm, so a readiness found before the re-arm is never delivered.
    std::uint64_t generation = 0;
    // Shared so that the callback survives its own removal while it runs.
    std::shared_ptr<std::function<void(short)>> callback;
  };
  struct Timer {
    EventClass cls;
    int intervalMs = 0;
    Clock::time_point due{};
    bool running = false;
    std::shared_ptr<std::function<void()>> callback;
  };
  struct Posted {
    std::uint64_t seq;
    EventClass cls;
    std::function<void()> callback;
  };
  struct Ready {
    Id id;
    std::uint64_t generation;
    short revents;
  };

  int wakeFd = -1;
  Id nextId = 1;
  // Ordered by id, so events found ready together run in creation order.
  std::map<Id, Watch> watches;
  std::map<Id, Timer> timers;
  std::mutex postMutex;
  std::deque<Posted> posts;  // guarded by postMutex
  std::uint64_t nextSeq = 0;  // guarded by postMutex
  std::atomic<bool> ending{false};
  bool installedSignals = false;

  bool Pump(PumpMode mode, Clock::time_point until);
  bool HasPost(PumpMode mode);
  std::optional<Clock::time_point> NextTimerDue(PumpMode mode) const;
  std::vector<Ready> Poll(PumpMode mode, Clock::time_point until);
  void DrainWake() const;
  bool RunWatches(const std::vector<Ready>& ready);
  bool RunTimers(PumpMode mode);
  bool RunPosts(PumpMode mode);
};

bool TEventLoop::Impl::Pump(PumpMode mode, Clock::time_point until) {
  if (HasPost(mode)) until = Clock::now();
  if (const auto due = NextTimerDue(mode)) until = std::min(until, *due);
  const std::vector<Ready> ready = Poll(mode, until);
  bool ran = RunWatches(ready);
  ran = RunTimers(mode) || ran;
  ran = RunPosts(mode) || ran;
  return ran;
}

bool TEventLoop::Impl::HasPost(PumpMode mode) {
  const std::lock_guard lock(postMutex);
  return std::any_of(posts.begin(), posts.end(),
                     [mode](const Posted& p) { return Eligible(p.cls, mode); });
}

std::optional<Clock::time_point> TEventLoop::Impl::NextTimerDue(PumpMode mode) const {
  std::optional<Clock::time_point> next;
  for (const auto& [id, t] : timers) {
    // A running timer cannot fire inside itself, so it must not shorten a nested wait.
    if (t.intervalMs <= 0 || t.running || !Eligible(t.cls, mode)) continue;
    if (!next || t.due < *next) next = t.due;
  }
  return next;
}

std::vector<TEventLoop::Impl::Ready> TEventLoop::Impl::Poll(PumpMode mode,
                                                             Clock::time_point until) {
  std::vector<pollfd> fds{{wakeFd, POLLIN, 0}};
  std::vector<std::pair<Id, std::uint64_t>> owners;
  for (const auto& [id, w] : watches) {
    // Deferred engine watches stay out of the set: level-triggered readiness would spin.
    if (!w.armed || w.running || w.events == 0 || !Eligible(w.cls, mode)) continue;
    fds.push_back({w.fd, w.events, 0});
    owners.emplace_back(id, w.generation);
  }
  timespec timeout{};
  const timespec* timeoutPtr = nullptr;
  if (until != Clock::time_point::max()) {
    const auto left = std::max(until - Clock::now(), Clock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    timeoutPtr = &timeout;
  }
  // EINTR needs no handling: our signal handler also wrote to the wake fd.
  if (ppoll(fds.data(), fds.size(), timeoutPtr, nullptr) <= 0) return {};
  if (fds[0].revents != 0) DrainWake();
  std::vector<Ready> ready;
  for (size_t i = 1; i < fds.size(); ++i) {
    const auto& [id, generation] = owners[i - 1];
    if (fds[i].revents != 0) ready.push_back({id, generation, fds[i].revents});
  }
  return ready;
}

void TEventLoop::Impl::DrainWake() const {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = read(wakeFd, &count, sizeof count);
}

bool TEventLoop::Impl::RunWatches(const std::vector<Ready>& ready) {
  bool ran = false;
  for (const Ready& r : ready) {
    // An earlier callback of this round may have removed, re-armed or run this watch.
    const auto it = watches.find(r.id);
    if (it == watches.end()) continue;
    Watch& w = it->second;
    if (!w.armed || w.running || w.generation != r.generation) continue;
    w.armed = false;
    const auto callback = w.callback;
    const TRunningGuard guard(watches, r.id);
    (*callback)(r.revents);
    ran = true;
  }
  return ran;
}

bool TEventLoop::Impl::RunTimers(PumpMode mode) {
  const auto now = Clock::now();
  std::vector<Id> due;
  for (const auto& [id, t] : timers) {
    if (t.intervalMs > 0 && !t.running && Eligible(t.cls, mode) && t.due <= now) due.push_back(id);
  }
  bool ran = false;
  for (const Id id : due) {
    // Re-checked: an earlier callback may have removed, stopped or restarted this timer.
    const auto it = timers.find(id);
    if (it == timers.end()) continue;
    Timer& t = it->second;
    if (t.intervalMs <= 0 || t.running || t.due > now) continue;
    // Missed ticks collapse into this one call; the next one is due a full interval from now.
    t.due = Clock::now() + std::chrono::milliseconds(t.intervalMs);
    const auto callback = t.callback;
    const TRunningGuard guard(timers, id);
    (*callback)();
    ran = true;
  }
  return ran;
}

bool TEventLoop::Impl::RunPosts(PumpMode mode) {
  std::uint64_t limit = 0;
  {
    const std::lock_guard lock(postMutex);
    limit = nextSeq;
  }
  bool ran = false;
  // One at a time: a callback that pumps the loop runs the later posts itself, in order,
  // and what is posted meanwhile waits for the next pump.
  for (;;) {
    std::function<void()> callback;
    {
      const std::lock_guard lock(postMutex);
      const auto it = std::find_if(posts.begin(), posts.end(), [&](const Posted& p) {
        return p.seq < limit && Eligible(p.cls, mode);
      });
      if (it == posts.end()) break;
      callback = std::move(it->callback);
      posts.erase(it);
    }
    callback();
    ran = true;
  }
  return ran;
}

TEventLoop::TEventLoop() : impl_(std::make_unique<Impl>()) {
  impl_->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Without a wake-up fd nothing could ever interrupt a wait: fail loudly at start.
  if (impl_->wakeFd < 0) std::abort();
}

TEventLoop::~TEventLoop() {
  int fd = impl_->wakeFd;
  g_signalWakeFd.compare_exchange_strong(fd, -1);
  close(impl_->wakeFd);
}

TEventLoop::Id TEventLoop::AddWatch(int fd, short events, std::function<void(short)> callback,
                                    EventClass cls) {
  const Id id = impl_->nextId++;
  impl_->watches.emplace(
      id, Impl::Watch{.fd = fd, .events = events, .cls = cls,
                      .callback = std::make_shared<std::function<void(short)>>(std::move(callback))});
  return id;
}

void TEventLoop::Rearm(Id watch, short events) {
  const auto it = impl_->watches.find(watch);
  if (it == impl_->watches.end()) return;
  it->second.events = events;
  it->second.armed = true;
  ++it->second.generation;
}

void TEventLoop::RemoveWatch(Id watch) { impl_->watches.erase(watch); }

TEventLoop::Id TEventLoop::AddTimer(std::function<void()> callback, EventClass cls) {
  const Id id = impl_->nextId++;
  impl_->timers.emplace(
      id, Impl::Timer{.cls = cls,
                      .callback = std::make_shared<std::function<void()>>(std::move(callback))});
  return id;
}

void TEventLoop::SetTimer(Id timer, int intervalMs) {
  const auto it = impl_->timers.find(timer);
  if (it == impl_->timers.end()) return;
  it->second.intervalMs = std::max(intervalMs, 0);
  it->second.due = Clock::now() + std::chrono::milliseconds(it->second.intervalMs);
}

void TEventLoop::RemoveTimer(Id timer) { impl_->timers.erase(timer); }

void TEventLoop::Post(std::function<void()> callback, EventClass cls) {
  {
    const std::lock_guard lock(impl_->postMutex);
    impl_->posts.push_back({impl_->nextSeq++, cls, std::move(callback)});
  }
  WriteWake(impl_->wakeFd);
}

bool TEventLoop::PumpOnce(PumpMode mode, int maxWaitMs) {
  const Clock::time_point until = maxWaitMs < 0
                                      ? Clock::time_point::max()
                                      : Clock::now() + std::chrono::milliseconds(maxWaitMs);
  return impl_->Pump(mode, until);
}

bool TEventLoop::RunUntil(const std::function<bool()>& done, Clock::time_point deadline,
                          PumpMode mode) {
  while (!done()) {
    if (Ending() || Clock::now() >= deadline) return done();
    impl_->Pump(mode, deadline);
  }
  return true;
}

void TEventLoop::InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  // A peer that closed its end must show up as EPIPE, not end the process.
  signal(SIGPIPE, SIG_IGN);
  g_signalWakeFd.store(impl_->wakeFd);
  impl_->installedSignals = true;
}

bool TEventLoop::Ending() const {
  return impl_->ending.load() || (impl_->installedSignals && g_signalled.load());
}

void TEventLoop::SetEnding() {
  impl_->ending.store(true);
  WriteWake(impl_->wakeFd);
}

TTimer::TTimer(TEventLoop& loop, int intervalMs, std::function<void()> onTimer, EventClass cls)
    : loop_(loop), id_(loop.AddTimer(std::move(onTimer), cls)), interval_(intervalMs),
      enabled_(true) {
  Apply();
}

TTimer::~TTimer() { loop_.RemoveTimer(id_); }

// Like a window timer, only a change restarts the countdown.
void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Apply();
}

void TTimer::SetInterval(int intervalMs) {
  if (intervalMs == interval_) return;
  interval_ = intervalMs;
  Apply();
}

void TTimer::Restart() { Apply(); }

void TTimer::Apply() { loop_.SetTimer(id_, enabled_ ? interval_ : 0); }

TFdWatch::TFdWatch(TEventLoop& loop, int fd, short events, std::function<void(short)> callback,
                   EventClass cls)
    : loop_(loop), id_(loop.AddWatch(fd, events, std::move(callback), cls)) {}

TFdWatch::~TFdWatch() { loop_.RemoveWatch(id_); }

void TFdWatch::Rearm(short events) { loop_.Rearm(id_, events); }

}  // namespace support
