#pragma once
// TBandwidthPacer: keeps the average rate of one transfer's data connection, counted from its
// start, at or below a limit (TMFtp::BandwidthLimit). Before each step the transfer asks how
// long it must wait; a wait is a timer on the loop, never a sleep. A step moves at most a
// quarter of a second's bytes, so every pause, the first one too, stays short (at most a
// second, whatever the limit).
// Tests: tests/engine/ftp_transfer_limit_test.cpp
#include <cstddef>
#include <cstdint>

#include "support/event_loop.h"

namespace engine {

class TBandwidthPacer {
 public:
  // 0 or less: no limit. The schedule starts now.
  void Start(std::int64_t bytesPerSecond);
  bool Limited() const { return limit_ > 0; }
  // How many of `wanted` bytes the next step may move.
  std::size_t StepBytes(std::size_t wanted) const;
  // Milliseconds until the limit allows more than `moved` bytes since the start; 0: now.
  std::int64_t DelayMs(std::int64_t moved) const;

 private:
  std::int64_t limit_ = 0;
  support::Clock::time_point start_;
};

}  // namespace engine
