/*
 * Reads a whole script through POSIX calls into one byte string, then cuts it into lines at CR LF,
 * CR or LF. A failure comes back as false with a message built from strerror.
 */
#include "runner/core/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace runner {

bool ReadScriptLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // On POSIX a directory can be opened read-only, so fstat is used to turn that case into an error
  // with EISDIR's text.
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = "Cannot open the script " + path + ": " + std::strerror(EISDIR);
    return false;
  }
  if (fd < 0) {
    error = "Cannot open the script " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "Cannot read the script " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  lines.clear();
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(start, i - start));
    // CR LF counts as one break, while a lone CR or LF each end a line, so "a\n\nb" gives "a", ""
    // and "b".
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A last line without a terminator is kept, and a trailing terminator adds no empty line.
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return true;
}

}  // namespace runner
