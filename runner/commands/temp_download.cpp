/*
 * Open creates a hidden temporary file in the target folder and the caller writes to it through
 * Fd. Commit sets its permissions, syncs, closes and renames it over the target. Discard closes
 * and unlinks whatever is left; the destructor and any failed Commit run it.
 */
#include "runner/commands/temp_download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace runner_commands {

TTempDownload::~TTempDownload() { Discard(); }

void TTempDownload::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

support::Status TTempDownload::Open(const std::string& folder) {
  Discard();
  std::string temp = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + ".download-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return support::LastSystemError("Cannot write in " + folder);
  fd_ = fd;
  temp_ = temp;
  return {};
}

support::Status TTempDownload::Commit(const std::string& target) {
  // A new file gets the usual permissions for the user's umask, not mkstemp's 0600.
  mode_t mode = 0;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is set to 0 and restored at once; with umask 022
    // a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = fd_ >= 0 && ::fchmod(fd_, mode) == 0 && ::fsync(fd_) == 0;
  int error = ok ? 0 : errno;
  // A failed close counts only when the earlier steps succeeded, so the first errno is the one
  // reported.
  if (fd_ >= 0 && ::close(fd_) != 0 && ok) {
    ok = false;
    error = errno;
  }
  fd_ = -1;
  if (ok && std::rename(temp_.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    Discard();
    return support::SystemError(error, "Cannot write " + target);
  }
  // Clearing the name after the rename keeps Discard and the destructor from unlinking the
  // committed file.
  temp_.clear();
  return {};
}

}  // namespace runner_commands
