#pragma once
// Helpers for the TMSocket tests: pumping with a generous deadline, a log of a socket's
// events in order, and a name look-up that the test answers by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/socket.h"
#include "engine/socket_errors.h"
#include "support/event_loop.h"
#include "support/lookup_worker.h"
#include "test_support/tcp_peer.h"

namespace socket_tests {

// A socket call's outcome as its WinSock number (0: success), checked to agree with
// LastError, which the published interface still reads.
inline std::uint16_t Agree(const engine::TMSocket& socket, const support::Status& outcome) {
  EXPECT_EQ(engine::SocketCode(outcome), socket.LastError);
  return engine::SocketCode(outcome);
}
// The bytes a Send or Receive moved (0 after a failure), checked the same way.
inline int Bytes(const engine::TMSocket& socket, const support::Result<int>& outcome) {
  EXPECT_EQ(engine::SocketCode(outcome), socket.LastError);
  return outcome ? outcome.Value() : 0;
}

// Pumps until `done`; false when only the generous deadline (a hung test) ended it.
inline bool PumpUntil(support::TEventLoop& loop, const std::function<bool()>& done) {
  return loop.RunUntil(done, support::Clock::now() + testing_support::kPeerPatience);
}

// Pumps until a reference timer of one second has ticked `ticks` times, so that every
// one-second countdown had as many chances to tick.
inline void PumpForSecondTicks(support::TEventLoop& loop, int ticks) {
  int n = 0;
  support::TTimer reference(loop, 1000, [&] { ++n; }, support::EventClass::Engine);
  EXPECT_TRUE(PumpUntil(loop, [&] { return n >= ticks; }));
}

// Pumps what is ready now, a few rounds, without waiting for anything new.
inline void PumpReady(support::TEventLoop& loop) {
  for (int i = 0; i < 5; ++i) loop.PumpOnce(support::PumpMode::All, 20);
}

// Every event of a socket as a word and the LastError it came with: "connected 10061".
class TSocketLog {
 public:
  void Attach(engine::TMSocket& socket) {
    const auto record = [this, &socket](const char* name) {
      return [this, &socket, name] {
        events_.push_back(std::string(name) + " " + std::to_string(socket.LastError));
      };
    };
    socket.OnHostResolved = record("resolved");
    socket.OnConnected = record("connected");
    socket.OnDisconnected = record("disconnected");
    socket.OnTimeOut = record("timeout");
    socket.OnDataAvailable = record("data");
    socket.OnReadyToSend = record("ready");
    socket.OnAccept = record("accept");
  }
  const std::vector<std::string>& Events() const { return events_; }
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const auto& e) {
      return e.rfind(prefix, 0) == 0;
    }));
  }
  void Add(std::string event) { events_.push_back(std::move(event)); }

 private:
  std::vector<std::string> events_;
};

// A name look-up that blocks its worker until the test answers; answers are used in order.
// It can also tell when the look-up worker has dealt with every outcome handed to it so far
// (posted it, or decided not to).
class TGatedLookup {
 public:
  TGatedLookup() : state_(std::make_shared<TState>()) {}
  ~TGatedLookup() {
    // Lets any worker still waiting finish, so no thread outlives the test's objects.
    const std::lock_guard lock(state_->mutex);
    state_->closing = true;
    state_->changed.notify_all();
  }
  TGatedLookup(const TGatedLookup&) = delete;
  TGatedLookup& operator=(const TGatedLookup&) = delete;

  engine::TLookupFunction Function() const {
    return [state = state_](const std::string& name) {
      std::unique_lock lock(state->mutex);
      state->names.push_back(name);
      state->changed.notify_all();
      state->changed.wait(lock, [&] { return !state->answers.empty() || state->closing; });
      if (state->answers.empty()) return engine::TLookupOutcome{.Error = 11003};
      const engine::TLookupOutcome outcome = state->answers.front();
      state->answers.pop_front();
      return outcome;
    };
  }
  void Answer(engine::TLookupOutcome outcome) {
    const std::lock_guard lock(state_->mutex);
    state_->answers.push_back(outcome);
    state_->changed.notify_all();
  }
  // Waits until the look-up has been asked `count` names in all.
  bool WaitForAsked(size_t count) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, testing_support::kPeerPatience,
                                    [&] { return state_->names.size() >= count; });
  }
  // Waits until the worker has finished every job queued so far: it runs them in order, so
  // a marker queued now runs after them.
  bool WaitForWorkerSettled() {
    std::unique_lock lock(state_->mutex);
    const int mark = ++state_->marks;
    support::RunOnLookupWorker([state = state_, mark] {
      const std::lock_guard hold(state->mutex);
      state->settled = mark;
      state->changed.notify_all();
    });
    return state_->changed.wait_for(lock, testing_support::kPeerPatience,
                                    [&] { return state_->settled >= mark; });
  }
  std::vector<std::string> Names() const {
    const std::lock_guard lock(state_->mutex);
    return state_->names;
  }

 private:
  struct TState {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<engine::TLookupOutcome> answers;
    std::vector<std::string> names;
    int marks = 0, settled = 0;
    bool closing = false;
  };
  std::shared_ptr<TState> state_;
};

inline std::uint32_t Loopback() { return htonl(INADDR_LOOPBACK); }

// Gives the socket a handle and 127.0.0.1:port as its address.
inline void AimAtLoopback(engine::TMSocket& socket, std::uint16_t port) {
  ASSERT_EQ(Agree(socket, socket.CreateSocket()), 0);
  ASSERT_TRUE(socket.SetAddress("127.0.0.1"));
  socket.SetPort(port);
}

}  // namespace socket_tests
