/*
 * Reads whole files and replaces files by writing a temporary sibling, syncing it and renaming it
 * over the target. TReplacementFile splits those steps into Open, Writes and Commit; whenever
 * Commit has not finished, its destructor removes the temporary file.
 */
#include "support/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "support/local_files.h"

namespace support {

Result<std::string> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastSystemError("Cannot read " + path);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return SystemError(error, "Cannot read " + path);
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

Status ReplaceFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
  struct stat old {};
  // If stat fails, as for a missing file, the given mode stays.
  if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
  return ReplaceFileAtomicallyWithMode(path, bytes, mode);
}

Status ReplaceFileAtomicallyWithMode(const std::string& path, std::string_view bytes,
                                     unsigned mode) {
  // Same folder as the target, so rename stays on one file system; mkostemp fills the six X's in
  // place.
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return LastSystemError("Cannot write " + path);
  // Stops at the first failing step, so errno is that step's; fsync puts the bytes on disk before
  // the rename exposes them.
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && WriteAll(fd, bytes) &&
            ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  // A close error counts only when nothing failed before, keeping the first error.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return SystemError(error, "Cannot write " + path);
  }
  return {};
}

TReplacementFile::TReplacementFile(std::string path, unsigned mode)
    : path_(std::move(path)), mode_(mode) {}

TReplacementFile::~TReplacementFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

Status TReplacementFile::Open() {
  struct stat old {};
  if (::stat(path_.c_str(), &old) == 0) mode_ = old.st_mode & 07777;
  std::string temp = path_ + ".tmp-XXXXXX";
  fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd_ < 0) return LastSystemError("Cannot write " + path_);
  // Set only once the file exists, so the destructor unlinks only what was created, also when
  // fchmod fails.
  temp_ = std::move(temp);
  if (::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) return LastSystemError("Cannot write " + path_);
  return {};
}

Status TReplacementFile::Write(std::string_view bytes) {
  if (fd_ < 0 || !WriteAll(fd_, bytes)) return LastSystemError("Cannot write " + path_);
  return {};
}

Status TReplacementFile::Commit() {
  if (fd_ < 0) return SystemError(EBADF, "Cannot write " + path_);
  const bool synced = ::fsync(fd_) == 0;
  int error = synced ? 0 : errno;
  const bool closed = ::close(fd_) == 0;
  // Cleared whether or not close worked, so the destructor never closes it twice.
  fd_ = -1;
  if (!closed && synced) error = errno;
  if (!synced || !closed) return SystemError(error, "Cannot write " + path_);
  // On failure temp_ stays set and the destructor removes the temporary file.
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) return LastSystemError("Cannot write " + path_);
  temp_.clear();
  return {};
}

}  // namespace support
