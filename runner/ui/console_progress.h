#pragma once
// The headless stand-in for the transfer progress window: one line on standard error,
// redrawn in place, and only when standard error is a terminal (into a file or a pipe it
// would only be noise). Progress events come thousands of times a second, so the line is
// redrawn a few times a second at most; it is wiped before anything else is written to the
// terminal, so transcript lines never run into it.
// Tests: tests/runner/console_progress_test.cpp
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "runner/ui/front_end.h"

namespace runner_ui {

// "report.csv  42%  1048576 of 2496512 bytes  1.05 MB/sec  12 sec left", fitted into `width`
// columns (0: no limit) by shortening the file name from the front. Control characters of
// the name are shown as '?': a name from the server must not steer the terminal.
std::string ProgressLineText(const TTransferProgress& progress, std::size_t width);

class TConsoleProgress {
 public:
  using Clock = std::chrono::steady_clock;
  // The shortest time between two redraws of the same transfer.
  static constexpr std::chrono::milliseconds kRedrawInterval{200};

  // `terminal`: whether `err` shows on a terminal; when false nothing is ever written.
  TConsoleProgress(std::FILE* err, bool terminal, std::function<Clock::time_point()> now = Clock::now);
  ~TConsoleProgress() { Clear(); }
  TConsoleProgress(const TConsoleProgress&) = delete;
  TConsoleProgress& operator=(const TConsoleProgress&) = delete;

  void Show(const TTransferProgress& progress);
  // The transfer's line goes; the next Show draws at once.
  void Hide() { Clear(); }
  // Wipes the line if one is drawn (before other output reaches the terminal).
  void Clear();
  bool Drawn() const { return drawn_; }

 private:
  bool Due(const TTransferProgress& progress, Clock::time_point now) const;
  std::size_t Columns() const;

  std::FILE* err_;
  bool terminal_;
  std::function<Clock::time_point()> now_;
  bool drawn_ = false;
  bool drewComplete_ = false;
  std::string file_;
  Clock::time_point lastDraw_{};
};

}  // namespace runner_ui
