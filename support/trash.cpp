/*
 * Moves files and folders into the per-user trash in the freedesktop.org layout. Each entry goes
 * to files/ under a unique name, with a matching .trashinfo in info/ that records its escaped
 * original path and local deletion time. MoveToTrash checks the path, creates the folders and
 * reserves the name through the info file. It then renames, or copies and then deletes across file
 * systems, and removes the info file when the move fails.
 */
#include "support/trash.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "support/date_time.h"
#include "support/local_files.h"

namespace support {

namespace {

// The Path= key holds the path URL-escaped, byte by byte.
std::string EscapePath(const std::string& path) {
  // Every byte other than letters, digits and -_.~/ becomes %XX in upper-case hex; a blank becomes
  // %20, and the byte 0xC3 becomes %C3.
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~' ||
                       c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string TrashInfo(const fs::path& original) {
  const TDateTime now = NowLocal();
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", now.Year, now.Month,
                now.Day, now.Hour, now.Minute, now.Second);
  return "[Trash Info]\nPath=" + EscapePath(original.string()) + "\nDeletionDate=" + date + "\n";
}

// Claims a name in the trash by creating its info file exclusively (how the freedesktop.org
// layout reserves one); the name is also free in files/.
Result<fs::path> ReserveName(const fs::path& trash, const fs::path& original) {
  const fs::path name = original.filename();
  for (unsigned n = 1;; ++n) {
    const fs::path candidate = CollisionName(name, n);
    const fs::path info = trash / "info" / (candidate.string() + ".trashinfo");
    const int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // EEXIST means another entry holds this name, so the next candidate is tried.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return LastSystemError("Cannot write " + info.string());
    int err = WriteAll(fd, TrashInfo(original)) ? 0 : errno;
    // A close failure counts only when the write succeeded, so the first error is the one
    // reported.
    if (close(fd) != 0 && err == 0) err = errno;
    // A leftover file in files/ without its info also blocks the name: the fresh info file is
    // deleted and the next candidate is tried.
    if (err == 0 && !PathExists(trash / "files" / candidate)) return candidate;
    unlink(info.c_str());
    if (err != 0) return SystemError(err, "Cannot write " + info.string());
  }
}

Status MakeTrashFolders(const fs::path& trash) {
  std::error_code ec;
  // Only a newly created trash root is limited to owner-only permissions; an existing one keeps
  // its own.
  if (!fs::exists(trash, ec)) {
    fs::create_directories(trash, ec);
    if (!ec) fs::permissions(trash, fs::perms::owner_all, ec);
  }
  if (!ec) fs::create_directories(trash / "files", ec);
  if (!ec) fs::create_directories(trash / "info", ec);
  if (ec) return SystemError(ec.value(), "Cannot create the trash folder " + trash.string());
  return {};
}

}  // namespace

std::string TrashFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME is used only when it is absolute; otherwise HOME is used, or /tmp when HOME is
  // unset or empty.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/Trash";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && home[0] != '\0' ? home : "/tmp") + "/.local/share/Trash";
}

Status MoveToTrash(const std::string& path) {
  if (Status allowed = CheckTreeDeletable(path); !allowed) return allowed;
  std::error_code ec;
  fs::path original = fs::absolute(path, ec).lexically_normal();
  // lexically_normal keeps a trailing separator as an empty file name, so it is dropped to name
  // the folder itself.
  if (original.filename().empty()) original = original.parent_path();  // "dir/"
  if (!PathExists(original)) return SystemError(ENOENT, "Cannot delete " + path);
  const fs::path trash = TrashFolder();
  // A path that is the trash or contains it is refused, since moving it would put the trash inside
  // itself.
  if (IsSameOrInside(trash, original))
    return TError{EPERM, "Cannot move " + path + " into the trash that it holds"};
  if (Status made = MakeTrashFolders(trash); !made) return made;

  const Result<fs::path> name = ReserveName(trash, original);
  if (!name) return name.Error();
  const fs::path info = trash / "info" / (name.Value().string() + ".trashinfo");
  const fs::path target = trash / "files" / name.Value();
  const Status moved = RenameNoReplace(original, target);
  // Success, or any failure other than EXDEV, ends here; a failed rename frees the reserved name
  // by removing its info file.
  if (moved || moved.Error().Code != EXDEV) {
    if (!moved) fs::remove(info, ec);
    return moved;
  }
  // Another file system: copy, and delete the original only once the copy is complete.
  std::vector<TError> failures;
  if (!CopyEntry(original, target, false, failures, true)) {
    fs::remove_all(target, ec);  // the partial copy; the original is untouched
    fs::remove(info, ec);
    return failures.front();
  }
  return RemoveTree(original);  // on failure the complete copy stays in the trash
}

}  // namespace support
