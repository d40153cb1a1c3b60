/*
 * Reports an error by appending a dated entry to an optional log file and by showing it through a
 * callback or on standard error. AppendToFile opens the log in append mode for each report and
 * creates it when it is absent.
 */
#include "support/app_exception.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/date_time.h"
#include "support/local_files.h"
#include "support/text.h"

namespace support {

namespace {

Status AppendToFile(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return LastSystemError("Cannot open " + path);
  if (!WriteAll(fd, bytes)) {
    // The write error is taken before close, because close could change errno.
    const TError error = LastSystemError("Cannot write " + path);
    close(fd);
    return error;
  }
  if (close(fd) != 0) return LastSystemError("Cannot write " + path);
  return {};
}

}  // namespace

Status TAppException::ReportError(const std::string& message) {
  Status logged;
  // A log path made only of blanks counts as no log.
  const std::string log = Trim(ErrorLog);
  if (!log.empty()) {
    std::string entry;
    if (!UserName.empty()) entry += "User: " + UserName + "\r\n";
    entry += DateTimeText(NowLocal()) + "\r\n" + message + "\r\n\r\n";
    logged = AppendToFile(log, entry);
  }
  if (ShowExcep) {
    if (OnShow) OnShow(message);
    else std::fprintf(stderr, "%s\n", message.c_str());
  }
  return logged;
}

}  // namespace support
