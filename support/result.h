#pragma once
// Outcome of an operation in the support and engine units: a value, or an error with a code
// (errno for system calls, 0 where none applies) and a message fit for the transcript.
// Errors are values here; only the runner's statements raise.
// Tests: through its users (tests/support/process_test.cpp, file_operation_test.cpp).
#include <cerrno>
#include <string>
#include <utility>
#include <variant>

namespace support {

struct TError {
  int Code = 0;
  std::string Message;
};

// The error of a failed system call: `what` + ": " + the system's text for `code`.
TError SystemError(int code, const std::string& what);
// SystemError(errno, what).
inline TError LastSystemError(const std::string& what) { return SystemError(errno, what); }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(TError error) : v_(std::move(error)) {}

  bool Ok() const { return v_.index() == 0; }
  explicit operator bool() const { return Ok(); }
  const T& Value() const { return std::get<0>(v_); }
  T& Value() { return std::get<0>(v_); }
  const TError& Error() const { return std::get<1>(v_); }

 private:
  std::variant<T, TError> v_;
};

// Success or an error, without a value. Default-constructed: success.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(TError error) : failed_(true), error_(std::move(error)) {}

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }
  const TError& Error() const { return error_; }

 private:
  bool failed_ = false;
  TError error_;
};

using Status = Result<void>;

}  // namespace support
