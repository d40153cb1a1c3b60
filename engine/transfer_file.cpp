/*
 * Holds at most one open local file at a time for a transfer: a temporary replacement
 * (BeginReplace), an existing file written at its end (BeginContinue), or an upload source
 * (OpenSource). A download calls CheckTarget first, and the path CheckTarget found empty is passed
 * to the next BeginReplace through absentTarget_. Each Begin or Open call first abandons whatever
 * was left open. Writes and reads go through fd_, and the work ends in Commit, or in Abandon,
 * which the destructor also runs.
 */
#include "engine/transfer_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "support/local_files.h"

namespace engine {

namespace {

// The folder part of a local path ("." for a bare name).
std::string FolderOf(const std::string& path) {
  // Examples: "dl/a.txt" gives "dl", "/a.txt" gives "/", and "a.txt" gives ".".
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The part after the last slash, or the whole path when there is no slash: "dl/a.txt" gives
// "a.txt".
std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TTransferFile::~TTransferFile() { Abandon(); }

// absentTarget_ is cleared first so that an earlier check cannot vouch for this path. Only ENOENT
// counts as "nothing there"; any other stat failure, such as a denied folder, is an error.
support::Status TTransferFile::CheckTarget(const std::string& path, bool& exists) {
  exists = false;
  absentTarget_.clear();
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      absentTarget_ = path;
      return {};
    }
    return support::LastSystemError("Cannot open local file " + path);
  }
  exists = true;
  // exists is already true here, so the caller sees both that something is there and that it
  // cannot be used.
  if (!S_ISREG(st.st_mode)) return support::TError{EISDIR, "Not a file: " + path};
  // Read and write access, as the file will be replaced or continued.
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return support::LastSystemError("Cannot open local file " + path);
  close(fd);
  return {};
}

support::Status TTransferFile::BeginReplace(const std::string& path) {
  Abandon();
  // CheckTarget just found nothing there: asking again for a link and its mode would only
  // repeat failing look-ups for every new file.
  const bool absent = std::exchange(absentTarget_, {}) == path;
  std::string target = path;
  keepMode_ = false;
  mode_ = 0;
  if (!absent) {
    // A link keeps pointing at the file it named: the file behind it is replaced.
    std::error_code ec;
    // canonical resolves the whole chain of links. If it fails, target stays the link's own path,
    // and the rename would replace the link.
    if (std::filesystem::is_symlink(path, ec)) {
      const auto real = std::filesystem::canonical(path, ec);
      if (!ec) target = real.string();
    }
    struct stat st {};
    keepMode_ = stat(target.c_str(), &st) == 0;
    // Permission bits only, setuid, setgid and sticky included: a mode of 0100644 keeps 0644.
    mode_ = keepMode_ ? (st.st_mode & 07777) : 0;
  }
  // "/dl/a.txt" gives "/dl/.a.txt.part-XXXXXX". It lies in the target's folder so the rename stays
  // on one filesystem. mkostemp rewrites the X's in place, hence the writable, NUL-ended copy.
  std::string pattern = FolderOf(target) + "/." + NameOf(target) + ".part-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return support::LastSystemError("Cannot create local file " + path);
  if (!keepMode_) {
    // A new file gets what open() would have given it: 0666 less the umask.
    const mode_t mask = umask(0);
    umask(mask);
    mode_ = 0666 & ~mask;
    keepMode_ = true;
  }
  fd_ = fd;
  size_ = 0;
  target_ = target;
  temp_ = name.data();
  return {};
}

support::Status TTransferFile::BeginContinue(const std::string& path) {
  Abandon();
  // With O_APPEND every write lands at the current end, whatever the offset.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return support::LastSystemError("Cannot open local file " + path);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // errno is taken before close can change it. A zero, left when fstat succeeded on something
    // that is not a regular file, becomes EISDIR.
    const int error = errno;
    close(fd);
    return support::SystemError(error == 0 ? EISDIR : error, "Cannot open local file " + path);
  }
  fd_ = fd;
  // The size at opening is where a resume carries on.
  size_ = st.st_size;
  target_ = path;
  temp_.clear();
  return {};
}

support::Status TTransferFile::OpenSource(const std::string& path) {
  Abandon();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return support::LastSystemError("Cannot open local file " + path);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return support::TError{EISDIR, "Not a file: " + path};
  }
  fd_ = fd;
  size_ = st.st_size;
  target_ = path;
  temp_.clear();
  return {};
}

support::Status TTransferFile::Write(const char* bytes, std::size_t count) {
  if (fd_ < 0) return support::TError{EBADF, "Local file is not open"};
  if (!support::WriteAll(fd_, std::string_view(bytes, count))) {
    return support::LastSystemError("Cannot write local file " + target_);
  }
  return {};
}

support::Result<std::size_t> TTransferFile::ReadAt(char* bytes, std::size_t count,
                                                   std::int64_t offset) {
  if (fd_ < 0) return support::TError{EBADF, "Local file is not open"};
  for (;;) {
    // pread leaves the file offset alone, so each call reads exactly at `offset`. An EINTR retries
    // the read.
    const ssize_t n = pread(fd_, bytes, count, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return support::LastSystemError("Cannot read local file " + target_);
  }
}

support::Status TTransferFile::Commit(bool sync) {
  if (fd_ < 0) return support::TError{EBADF, "Local file is not open"};
  // The data is synced before the rename, so the rename does not publish bytes still only in
  // memory. Any failure abandons, which removes the temporary file and leaves the target as it
  // was.
  if (sync && fsync(fd_) != 0) {
    const support::TError error = support::LastSystemError("Cannot write local file " + target_);
    Abandon();
    return error;
  }
  if (!temp_.empty()) {
    // mkostemp creates the file with mode 0600, so the kept or umask-derived bits are set before
    // the file takes the target's name.
    if (keepMode_) fchmod(fd_, static_cast<mode_t>(mode_));
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
      const support::TError error =
          support::LastSystemError("Cannot replace local file " + target_);
      Abandon();
      return error;
    }
    // Cleared so that a later Abandon or the destructor does not unlink the path the file had
    // before the rename.
    temp_.clear();
  }
  close(fd_);
  fd_ = -1;
  return {};
}

void TTransferFile::Abandon() {
  // A second call finds fd_ at -1 and temp_ empty and does nothing.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace engine
