#include "support/lookup_worker.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace support {

namespace {

struct TWorker {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> jobs;  // guarded by mutex
  bool started = false;                    // guarded by mutex

  void Run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex);
        ready.wait(lock, [this] { return !jobs.empty(); });
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
  }

  // SIGINT and the like go to the loop's thread; faults of the worker stay deliverable.
  bool Start() {
    sigset_t blocked, old;
    sigfillset(&blocked);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&blocked, fault);
    pthread_sigmask(SIG_SETMASK, &blocked, &old);
    bool ok = true;
    try {
      std::thread([this] { Run(); }).detach();
    } catch (const std::system_error&) {
      ok = false;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
  }
};

// Never destroyed: the detached thread may still use it while the program exits.
TWorker& Worker() {
  static TWorker* const worker = new TWorker;
  return *worker;
}

}  // namespace

bool RunOnLookupWorker(std::function<void()> job) {
  TWorker& w = Worker();
  const std::lock_guard lock(w.mutex);
  if (!w.started) w.started = w.Start();
  if (!w.started) return false;
  w.jobs.push_back(std::move(job));
  w.ready.notify_one();
  return true;
}

}  // namespace support
