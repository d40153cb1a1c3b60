#pragma once
// The one interface through which the runner core reaches whatever shows the run: the console
// front end when there is no display, a window later. The core never includes a GUI header.
// Tests: tests/runner/console_front_end_test.cpp
#include <string>

namespace runner_ui {

class IFrontEnd {
 public:
  virtual ~IFrontEnd() = default;

  // True when the run has a window that the user looks at (it lingers after the end banner).
  virtual bool HasWindow() const = 0;

  // The on-screen transcript: a line was appended / everything was cleared.
  virtual void TranscriptLine(const std::string& line) = 0;
  virtual void TranscriptCleared() = 0;
  // The status label under the transcript.
  virtual void SetStatus(const std::string& text) = 0;

  // An error that keeps the run from starting (script file unreadable): a message box with a
  // window, standard error without.
  virtual void ShowStartError(const std::string& message) = 0;
  // A yes/no confirmation; headless runs answer no.
  virtual bool Confirm(const std::string& question) = 0;
};

}  // namespace runner_ui
