#pragma once
// The application-wide handler for errors that escape event handlers and timers outside a
// statement: it appends them to an error log (when one is set) and shows them (when asked);
// the runner sets it up to do neither, so such errors pass silently and the run goes on.
// Tests: tests/support/app_exception_test.cpp
#include <exception>
#include <functional>
#include <string>

#include "support/result.h"

namespace support {

class TAppException {
 public:
  std::string ErrorLog;  // path of the log; empty (after trimming): no log
  std::string UserName;  // written before each entry when set
  bool ShowExcep = true;
  // Shows the error; the front end puts its error box here. Unset: standard error.
  std::function<void(const std::string& message)> OnShow;

  // Appends "User: " + UserName (when set), the date and time, the message and an empty line
  // (CR LF line ends) to ErrorLog, then shows the message when ShowExcep. The result tells
  // whether the log could be written; the message is shown either way.
  Status ReportError(const std::string& message);
  Status ReportError(const std::exception& error) { return ReportError(std::string(error.what())); }
};

}  // namespace support
