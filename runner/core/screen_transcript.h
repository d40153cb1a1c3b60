#pragma once
// The on-screen transcript as a model: the last 400 lines, which a window shows and the
// console front end prints as they come.
// Tests: tests/runner/transcript_test.cpp
#include <cstddef>
#include <deque>
#include <string>

namespace runner_ui {
class IFrontEnd;
}

namespace runner {

class TScreenTranscript {
 public:
  static constexpr size_t kMaxLines = 400;

  explicit TScreenTranscript(runner_ui::IFrontEnd* frontEnd = nullptr) : frontEnd_(frontEnd) {}
  void Append(const std::string& line);
  void Clear();
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
  runner_ui::IFrontEnd* frontEnd_;
};

}  // namespace runner
