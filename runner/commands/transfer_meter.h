#pragma once
// The progress of the running transfer as the progress window shows it (file, bytes moved,
// rate, time left, time elapsed), and the moments it is shown and hidden. The figures come
// from the engine's progress events; the texts follow the window's rules (decimal thousands:
// "1.00 MB/sec" from 1000001 bytes per second on).
// Tests: tests/commands/transfer_meter_test.cpp
#include <chrono>
#include <cstdint>
#include <string>

#include "runner/ui/front_end.h"

namespace runner_commands {

// "42 sec" up to a minute, else "3 min 5 sec".
std::string DurationText(long long seconds);
// "512 bytes/sec", "1.50 KB/sec", "2.25 MB/sec".
std::string RateText(long long bytesPerSecond);

class TTransferMeter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TTransferMeter(runner_ui::IFrontEnd& ui) : ui_(ui) {}

  // A new transfer announced its size: the window of the last one goes.
  void Hide();
  // A progress event: `bytes` moved on the data connection (the resumed part not counted),
  // `offset` the resumed part, `total` the size when known (else 0). `show`: the window is
  // wanted (SHOWTRANSFERDIALOGS or a bandwidth limit).
  void Progress(const std::string& file, std::int64_t bytes, std::int64_t offset, std::int64_t total,
                bool show, Clock::time_point now = Clock::now());
  bool Shown() const { return shown_; }
  // The average rate since the window opened, bytes per second; 0 before the first
  // millisecond.
  std::int64_t AverageRate(Clock::time_point now = Clock::now()) const;

 private:
  runner_ui::IFrontEnd& ui_;
  runner_ui::TTransferProgress view_{};
  bool shown_ = false;
  Clock::time_point start_{};
  std::int64_t bytes_ = 0;
  long long lastRateSecond_ = -2;
};

}  // namespace runner_commands
