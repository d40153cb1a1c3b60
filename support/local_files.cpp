/*
 * Copies, moves and deletes local entries on std::filesystem, reporting each problem as a TError.
 * A file or link is copied under a hidden temporary name beside its target and renamed into place
 * only when that copy is complete. Folders are copied entry by entry, collecting every failure. A
 * move renames when it can, merges into an existing folder when replacing, and across file systems
 * copies before deleting through the guard that whole-tree deletion uses.
 */
#include "support/local_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>
#include <system_error>

namespace support {

namespace {

TError FailureAt(const fs::path& path, const std::string& what, const std::error_code& ec) {
  return TError{ec.value(), what + " " + path.string() + ": " + ec.message()};
}

// A name next to `to` for the copy in progress; hidden, and unique within this process.
fs::path TemporaryNameFor(const fs::path& to) {
  // Atomic, so threads copying at once never draw the same number; the process id keeps two
  // processes apart, giving names such as ".notes.txt.part-4242-7".
  static std::atomic<unsigned> counter{0};
  return to.parent_path() / ("." + to.filename().string() + ".part-" +
                             std::to_string(getpid()) + "-" + std::to_string(++counter));
}

// Puts a finished temporary copy at `to`; removes it when that fails.
bool PlaceCopy(const fs::path& tmp, const fs::path& to, bool replace,
               std::vector<TError>& failures) {
  // Replacing uses fs::rename, which overwrites. Otherwise RenameNoReplace reports EEXIST for an
  // existing target, turned into an error_code so both ways share one failure path. On failure the
  // temporary copy is removed, so no hidden part file is left.
  std::error_code ec;
  if (replace) {
    fs::rename(tmp, to, ec);
  } else if (Status placed = RenameNoReplace(tmp, to); !placed) {
    ec = std::error_code(placed.Error().Code, std::generic_category());
  }
  if (!ec) return true;
  failures.push_back(FailureAt(to, "Cannot create", ec));
  std::error_code ignored;
  fs::remove(tmp, ignored);
  return false;
}

bool CopyFileEntry(const fs::path& from, const fs::path& to, bool replace,
                   std::vector<TError>& failures) {
  // The target stays untouched until the copy under the temporary name is complete, so a failed
  // copy never leaves a half-written file at `to`.
  const fs::path tmp = TemporaryNameFor(to);
  std::error_code ec;
  fs::copy_file(from, tmp, fs::copy_options::none, ec);
  if (!ec) {
    // Failing to read or set the source's modification time counts as a failed copy.
    const auto written = fs::last_write_time(from, ec);
    if (!ec) fs::last_write_time(tmp, written, ec);
  }
  if (ec) {
    failures.push_back(FailureAt(from, "Cannot copy", ec));
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return false;
  }
  return PlaceCopy(tmp, to, replace, failures);
}

bool CopyLinkEntry(const fs::path& from, const fs::path& to, bool replace,
                   std::vector<TError>& failures) {
  const fs::path tmp = TemporaryNameFor(to);
  std::error_code ec;
  fs::copy_symlink(from, tmp, ec);
  if (ec) {
    failures.push_back(FailureAt(from, "Cannot copy", ec));
    return false;
  }
  return PlaceCopy(tmp, to, replace, failures);
}

bool CopyFolderEntry(const fs::path& from, const fs::path& to, bool replace,
                     std::vector<TError>& failures) {
  std::error_code ec;
  // symlink_status does not follow a link at `to`, so a link to a folder counts as a non-folder
  // here and is never copied into.
  const auto there = fs::symlink_status(to, ec);
  if (fs::exists(there)) {
    if (!replace || !fs::is_directory(there)) {
      failures.push_back(FailureAt(to, "Cannot copy to", std::make_error_code(std::errc::file_exists)));
      return false;
    }
  } else if (!fs::create_directory(to, from, ec)) {
    failures.push_back(FailureAt(to, "Cannot create", ec));
    return false;
  }
  // The recursive call stands left of `&& ok`, so it still runs after an earlier failure: every
  // child is tried and each failure is collected.
  bool ok = true;
  fs::directory_iterator it(from, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path child = it->path();
    const auto st = fs::symlink_status(child, ec);
    if (ec) break;
    const fs::path target = to / child.filename();
    if (fs::is_symlink(st)) ok = CopyLinkEntry(child, target, replace, failures) && ok;
    else if (fs::is_directory(st)) ok = CopyFolderEntry(child, target, replace, failures) && ok;
    else if (fs::is_regular_file(st)) ok = CopyFileEntry(child, target, replace, failures) && ok;
    else {
      failures.push_back(TError{EINVAL, "Not a file or folder: " + child.string()});
      ok = false;
    }
  }
  if (ec) {
    failures.push_back(FailureAt(from, "Cannot read folder", ec));
    ok = false;
  }
  return ok;
}

}  // namespace

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A write that takes no bytes would loop for ever, so it becomes EIO; EINTR above simply
    // retries from the same offset.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool PathExists(const fs::path& path) {
  std::error_code ec;
  // symlink_status makes a dangling link count as present; an error gives a status that does not
  // exist, so false.
  return fs::exists(fs::symlink_status(path, ec));
}

bool IsSameOrInside(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path in = fs::weakly_canonical(fs::absolute(inner, ec), ec);
  const fs::path out = fs::weakly_canonical(fs::absolute(outer, ec), ec);
  auto i = in.begin();
  // Comparing whole components rather than text keeps "/a/bc" from counting as inside "/a/b": "bc"
  // differs from "b".
  for (auto o = out.begin(); o != out.end(); ++o, ++i) {
    if (o->empty()) continue;  // the empty last element of a path ending in "/"
    if (i == in.end() || *i != *o) return false;
  }
  return true;
}

Status RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int err = errno;
  // EINVAL and ENOSYS mean the flag or the call is not supported; every other error is final.
  if (err != EINVAL && err != ENOSYS) return SystemError(err, "Cannot rename " + from.string());
  // A file system without RENAME_NOREPLACE: check, then rename.
  if (PathExists(to)) return SystemError(EEXIST, "Cannot rename " + from.string());
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) return SystemError(ec.value(), "Cannot rename " + from.string());
  return {};
}

fs::path CollisionName(const fs::path& target, unsigned n) {
  // Both 0 and 1 give the target itself. For "/d/report.txt" and n = 3: stem "report", extension
  // ".txt", giving "/d/report (3).txt".
  if (n <= 1) return target;
  return target.parent_path() /
         (target.stem().string() + " (" + std::to_string(n) + ")" + target.extension().string());
}

fs::path FreeName(const fs::path& target) {
  for (unsigned n = 1;; ++n) {
    fs::path candidate = CollisionName(target, n);
    if (!PathExists(candidate)) return candidate;
  }
}

Status CheckTreeDeletable(const std::string& path) {
  const TError refused{EPERM, "Refusing to delete the whole tree at \"" + path + "\""};
  if (path.empty()) return refused;
  // A path that ends in "." or ".." names more than it shows ("dir/sub/.." is dir), whatever
  // it comes to; so does one that comes to the root, "." or "..".
  std::string_view raw = path;
  while (raw.size() > 1 && raw.back() == '/') raw.remove_suffix(1);
  // The raw text is checked before normalising, since lexically_normal turns "a/b/.." into "a/".
  // Trailing slashes are dropped first, keeping a lone "/", so "a/b/../" yields the last part ".."
  // and is refused.
  const size_t slash = raw.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? raw : raw.substr(slash + 1);
  if (last == "." || last == "..") return refused;
  fs::path p = fs::path(path).lexically_normal();
  // lexically_normal leaves "dir/" with an empty file name, so its parent "dir" is checked
  // instead. "/" has no relative path and stays as it is for the root test.
  if (p.filename().empty() && p.has_relative_path()) p = p.parent_path();  // "dir/"
  if (p.empty() || p == p.root_path() || p.filename() == "." || p.filename() == "..")
    return refused;
  std::error_code ec;
  // A link is not resolved, since remove_all deletes only the link itself; any other path whose
  // absolute, resolved form is "/" is refused.
  if (!fs::is_symlink(p, ec) && fs::weakly_canonical(fs::absolute(p, ec), ec) == "/")
    return refused;
  return {};
}

Status RemoveTree(const fs::path& path) {
  if (Status allowed = CheckTreeDeletable(path.string()); !allowed) return allowed;
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) return TError{ec.value(), "Cannot delete " + path.string() + ": " + ec.message()};
  return {};
}

bool CopyEntry(const fs::path& from, const fs::path& to, bool replace,
               std::vector<TError>& failures, bool keepLink) {
  std::error_code ec;
  // With keepLink a link named as `from` is copied as a link; otherwise its target's status
  // decides, so a link to a folder is copied as a folder.
  const auto st = keepLink ? fs::symlink_status(from, ec) : fs::status(from, ec);
  if (ec) {
    failures.push_back(FailureAt(from, "Cannot copy", ec));
    return false;
  }
  if (fs::is_symlink(st)) return CopyLinkEntry(from, to, replace, failures);
  if (fs::is_directory(st)) return CopyFolderEntry(from, to, replace, failures);
  if (fs::is_regular_file(st)) return CopyFileEntry(from, to, replace, failures);
  failures.push_back(TError{EINVAL, "Not a file or folder: " + from.string()});
  return false;
}

bool MoveEntry(const fs::path& from, const fs::path& to, bool replace,
               std::vector<TError>& failures) {
  std::error_code ec;
  // symlink_status on both sides means a merge happens only between real folders; anything else is
  // renamed as a whole.
  if (replace && fs::is_directory(fs::symlink_status(from, ec)) &&
      fs::is_directory(fs::symlink_status(to, ec))) {
    // Into an existing folder: move the contents, then drop the emptied source. The names
    // are read first, so the folder is not changed while it is being read.
    std::vector<fs::path> children;
    for (fs::directory_iterator it(from, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      children.push_back(it->path());
    if (ec) {
      failures.push_back(FailureAt(from, "Cannot read folder", ec));
      return false;
    }
    bool ok = true;
    for (const auto& child : children)
      ok = MoveEntry(child, to / child.filename(), true, failures) && ok;
    if (!ok) return false;
    if (!fs::remove(from, ec)) failures.push_back(FailureAt(from, "Cannot delete", ec));
    return !ec;
  }
  int err = 0;
  if (replace) {
    fs::rename(from, to, ec);
    err = ec.value();
  } else if (Status moved = RenameNoReplace(from, to); !moved) {
    err = moved.Error().Code;
  }
  if (err == 0) return true;
  if (err != EXDEV) {
    failures.push_back(FailureAt(from, "Cannot move", std::error_code(err, std::generic_category())));
    return false;
  }
  // Another file system: the source goes only once the copy is complete.
  if (!CopyEntry(from, to, replace, failures, true)) return false;
  if (Status removed = RemoveTree(from); !removed) {
    failures.push_back(removed.Error());
    return false;
  }
  return true;
}

}  // namespace support
