#pragma once
// The error a statement raises; the statement loop reports its message and ends the run (or,
// with error dialogs off, logs it and goes on).
#include <stdexcept>
#include <string>

namespace runner {

class ERunnerError : public std::runtime_error {
 public:
  explicit ERunnerError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace runner
