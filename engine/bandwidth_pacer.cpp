/*
 * Compares the bytes moved since Start with what the limit allows for the time elapsed.
 */
#include "engine/bandwidth_pacer.h"

#include <algorithm>
#include <chrono>

namespace engine {

void TBandwidthPacer::Start(std::int64_t bytesPerSecond) {
  limit_ = std::max<std::int64_t>(bytesPerSecond, 0);
  start_ = support::Clock::now();
}

std::size_t TBandwidthPacer::StepBytes(std::size_t wanted) const {
  if (limit_ <= 0) return wanted;
  // A quarter of the limit, at least 1 byte: 1000 bytes per second gives steps of 250 bytes.
  const auto quarter = static_cast<std::size_t>(std::max<std::int64_t>(limit_ / 4, 1));
  return std::min(wanted, quarter);
}

std::int64_t TBandwidthPacer::DelayMs(std::int64_t moved) const {
  if (limit_ <= 0 || moved <= 0) return 0;
  // In floating point: bytes times 1000 may not fit 64 bits.
  const double dueMs = static_cast<double>(moved) * 1000.0 / static_cast<double>(limit_);
  const double elapsedMs =
      std::chrono::duration<double, std::milli>(support::Clock::now() - start_).count();
  if (elapsedMs >= dueMs) return 0;
  // 1000 bytes at 1000 per second are due at 1000 ms; after 400 ms the wait is 600. The floor of 1
  // keeps a fractional wait from becoming 0, which would mean now.
  return std::max<std::int64_t>(static_cast<std::int64_t>(dueMs - elapsedMs), 1);
}

}  // namespace engine
