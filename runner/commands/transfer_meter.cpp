#include "runner/commands/transfer_meter.h"

#include <algorithm>
#include <cstdio>

namespace runner_commands {

std::string DurationText(long long seconds) {
  if (seconds <= 60) return std::to_string(seconds) + " sec";
  return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " sec";
}

std::string RateText(long long r) {
  char text[64];
  if (r > 1000000) {
    std::snprintf(text, sizeof text, "%.2f MB/sec", static_cast<double>(r) / 1000000.0);
  } else if (r > 1000) {
    std::snprintf(text, sizeof text, "%.2f KB/sec", static_cast<double>(r) / 1000.0);
  } else {
    std::snprintf(text, sizeof text, "%lld bytes/sec", r);
  }
  return text;
}

void TTransferMeter::Hide() {
  if (!shown_) return;
  shown_ = false;
  ui_.HideTransferProgress();
}

std::int64_t TTransferMeter::AverageRate(Clock::time_point now) const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
  if (!shown_ || ms <= 0) return 0;
  return static_cast<std::int64_t>((static_cast<double>(bytes_) * 1000.0) / static_cast<double>(ms) + 0.5);
}

void TTransferMeter::Progress(const std::string& file, std::int64_t bytes, std::int64_t offset,
                              std::int64_t total, bool show, Clock::time_point now) {
  if (!show) return;
  // A server that does not announce the size of a download never has the window hidden
  // between files: a new name, or a count that starts again, is the next transfer.
  const bool next = shown_ && ((!file.empty() && file != view_.File) || bytes < bytes_);
  if (!shown_ || next) {
    if (!shown_ && file.empty()) return;
    view_ = {.File = file.empty() ? view_.File : file, .Bytes = offset, .Total = total,
             .Transferred = "0", .Rate = "<unknown>", .Left = "<unknown>", .Elapsed = "<N/A>"};
    shown_ = true;
    bytes_ = 0;
    start_ = now;
    lastRateSecond_ = -2;
  }
  bytes_ = bytes;
  view_.Bytes = offset + bytes;
  view_.Total = total;
  view_.Transferred = std::to_string(offset + bytes);
  const long long s = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
  if (s >= lastRateSecond_ + 2) {
    lastRateSecond_ = s;
    view_.Elapsed = DurationText(s);
    // Nothing to divide by in the first second, nor by a rate that is still 0.
    if (total > 0 && s > 0) {
      const long long r = bytes / s;
      view_.Rate = RateText(r);
      // The resumed part was there before: only the rest is still to come.
      if (r > 0) view_.Left = DurationText(std::max<long long>(0, total - offset - bytes) / r);
    }
  }
  ui_.ShowTransferProgress(view_);
}

}  // namespace runner_commands
