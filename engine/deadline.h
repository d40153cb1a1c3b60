#pragma once
// TDeadline: a one-shot wait limit on the loop. Start arms it for a number of seconds,
// Restart moves an armed deadline a full period on from now (progress seen), Stop disarms it;
// when it runs out it disarms itself and calls its handler once. A destroyed deadline never
// calls.
// Tests: tests/engine/ftp_transfer_test.cpp (DeadlinesFollowProgress)
#include <cstdint>
#include <functional>

#include "support/event_loop.h"

namespace engine {

class TDeadline {
 public:
  TDeadline(support::TEventLoop& loop, std::function<void()> onExpired);
  TDeadline(const TDeadline&) = delete;
  TDeadline& operator=(const TDeadline&) = delete;

  void Start(std::int32_t seconds);  // 0 or less: off
  void StartMilliseconds(std::int64_t ms);  // 0 or less: off
  void Restart();                    // nothing while off
  void Stop();
  bool Armed() const { return timer_.Interval() > 0; }

 private:
  void Expired();
  support::TTimer timer_;
  std::function<void()> onExpired_;
};

}  // namespace engine
