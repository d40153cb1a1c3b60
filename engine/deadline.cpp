/*
 * Wraps the loop's timer as a one-shot deadline: an interval of 0 means disarmed, and expiry
 * disarms it before the handler runs.
 */
#include "engine/deadline.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

constexpr std::int32_t kLongest = 24 * 60 * 60;  // a day; keeps the milliseconds in range

}  // namespace

TDeadline::TDeadline(support::TEventLoop& loop, std::function<void()> onExpired)
    : timer_(loop, 0, [this] { Expired(); }, support::EventClass::Engine),
      onExpired_(std::move(onExpired)) {}

void TDeadline::Start(std::int32_t seconds) {
  StartMilliseconds(static_cast<std::int64_t>(seconds) * 1000);
}

void TDeadline::StartMilliseconds(std::int64_t ms64) {
  // Zero or less gives 0 (off); anything longer than a day is clamped, so 100000 s becomes
  // 86400000 ms, which still fits an int.
  const int ms = ms64 > 0 ? static_cast<int>(std::min<std::int64_t>(ms64, kLongest * 1000LL)) : 0;
  if (ms == timer_.Interval()) {
    timer_.Restart();
  } else {
    timer_.SetInterval(ms);
  }
}

void TDeadline::Restart() { timer_.Restart(); }

void TDeadline::Stop() { timer_.SetInterval(0); }

void TDeadline::Expired() {
  Stop();
  if (onExpired_) onExpired_();
}

}  // namespace engine
