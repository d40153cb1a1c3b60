#pragma once
// The headless front end: every transcript line goes to standard output as the window would
// show it, start errors go to standard error, confirmations answer no.
// Tests: tests/runner/console_front_end_test.cpp
#include <cstdio>

#include "runner/ui/front_end.h"

namespace runner_ui {

class TConsoleFrontEnd : public IFrontEnd {
 public:
  explicit TConsoleFrontEnd(std::FILE* out = stdout, std::FILE* err = stderr) : out_(out), err_(err) {}

  bool HasWindow() const override { return false; }
  void TranscriptLine(const std::string& line) override;
  void TranscriptCleared() override {}
  void SetStatus(const std::string&) override {}
  void ShowStartError(const std::string& message) override;
  bool Confirm(const std::string& question) override;

 private:
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace runner_ui
