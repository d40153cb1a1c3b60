#pragma once
// The headless front end: every transcript line goes to standard output as the window would
// show it, start errors go to standard error, confirmations answer no, message boxes are left
// to the caller to log, and an input prompt reads one line from standard input only when it
// is a terminal (else nobody can answer). A transfer's progress is one line redrawn in place
// on standard error when that is a terminal. The other window calls keep their do-nothing
// defaults.
// Tests: tests/runner/console_front_end_test.cpp
#include <unistd.h>

#include <cstdio>

#include "runner/ui/console_progress.h"
#include "runner/ui/front_end.h"
#include "support/event_loop.h"

namespace runner_ui {

class TConsoleFrontEnd : public IFrontEnd {
 public:
  // `loop` serves the wait for a typed line; without it no line is ever read. The progress
  // line is drawn when `err` is a terminal.
  explicit TConsoleFrontEnd(std::FILE* out = stdout, std::FILE* err = stderr,
                            support::TEventLoop* loop = nullptr, int inFd = STDIN_FILENO)
      : out_(out), err_(err), loop_(loop), inFd_(inFd), progress_(err, isatty(fileno(err)) == 1) {}

  bool HasWindow() const override { return false; }
  void TranscriptLine(const std::string& line) override;
  void TranscriptCleared() override {}
  void SetStatus(const std::string&) override {}
  void ShowStartError(const std::string& message) override;
  void Beep(int hertz, int ms) override;
  bool Confirm(const std::string& question) override;
  std::unique_ptr<IPendingBox> AskInput(const std::string& caption, const std::string& prompt) override;
  void ShowTransferProgress(const TTransferProgress& progress) override { progress_.Show(progress); }
  void HideTransferProgress() override { progress_.Hide(); }

 private:
  std::FILE* out_;
  std::FILE* err_;
  support::TEventLoop* loop_;
  int inFd_;
  TConsoleProgress progress_;
};

}  // namespace runner_ui
