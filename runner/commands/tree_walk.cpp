/*
 * Shared path helpers and the two records that keep a tree walk finite. TRemoteWalk checks each
 * directory change against the directory the server then reports, and stores those absolute paths.
 * Its `lost_` flag links Enter and Back: Back sets the flag when it cannot verify where the server
 * is, Enter then refuses relative names, and the next verified Enter clears it. TLocalWalk keys
 * local folders by device and inode, so two paths to one folder count once.
 */
#include "runner/commands/tree_walk.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "engine/ftp_paths.h"
#include "runner/commands/transfer_helpers.h"

namespace runner_commands {

// For example, ("/", "a") gives "/a", ("/pub", "a") gives "/pub/a", and ("", "a") gives "a".
std::string Join(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  return path.append(name);
}

std::string AbsoluteRemotePath(std::string_view current, std::string_view path) {
  const std::string joined = path.starts_with('/') ? std::string(path) : std::string(current) + "/" + std::string(path);
  std::vector<std::string> parts;
  size_t start = 0;
  // Using `<=` together with the npos-to-size clamp also reads the last segment. For example,
  // "/pub/x" with "../y//./z" gives "/pub/y/z", and a ".." at the root stays at "/".
  while (start <= joined.size()) {
    const size_t end = std::min(joined.find('/', start), joined.size());
    const std::string part = joined.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

bool IsWithin(std::string_view dir, std::string_view path) {
  if (path == "/") return dir.starts_with('/');
  // The next character must be "/", so "/a/bc" is not within "/a/b".
  return dir == path || (dir.starts_with(path) && dir.size() > path.size() && dir[path.size()] == '/');
}

std::string TRemoteWalk::Here() { return ServerDirectory(ftp_); }

TRemoteWalk::TEntered TRemoteWalk::Enter(std::string_view name) {
  TEntered entered;
  // While lost, a relative name would resolve against an unknown directory, so it is refused
  // without sending anything to the server.
  if (lost_ && !name.starts_with('/')) {
    entered.outcome.Ok = false;
    entered.outcome.Text = "the server's directory is not known, " + std::string(name) + " is not entered from there";
    return entered;
  }
  const std::string from = ftp_.GetCurrentDirectory();
  entered.outcome = ftp_.ChangeDirectory(name);
  if (entered.outcome.Ok) {
    entered.dir = Here();
    if (entered.dir.empty()) {
      entered.outcome.Ok = false;
      entered.outcome.Text = "the server did not tell the new directory";
    }
  }
  if (!entered.outcome.Ok) {
    // Only a refused CWD leaves the server where it was; after anything else (its PWD
    // failed, no directory told) it may have moved: back, so that Refused means "still there".
    const bool stayed = entered.outcome.Error == engine::FtpError::errRefusedFile;
    // Going back needs the directory the engine knew before the change; when that is empty, the
    // server may be left wherever it went.
    if (!stayed && ftp_.Connected() && !from.empty() && !Back(from))
      entered.outcome.Text += "; unable to change back to " + from;
    return entered;
  }
  lost_ = false;
  // A directory that is new to the set gives Entered; one already in the set, including the start
  // marked by Mark, gives Visited.
  entered.result = visited_.insert(entered.dir).second ? TEnter::Entered : TEnter::Visited;
  return entered;
}

bool TRemoteWalk::Back(const std::string& dir) {
  // The reported path must equal `dir` exactly as a string, so `dir` must be in the form Here
  // returns.
  lost_ = !(ftp_.ChangeDirectory(dir).Ok && Here() == dir);
  return !lost_;
}

bool TLocalWalk::FirstVisit(const std::string& path) {
  struct stat st {};
  // `stat` follows links, so a link and its target share one key.
  if (::stat(path.c_str(), &st) != 0) return false;
  return visited_.insert({static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)})
      .second;
}

bool IsLocalDirectory(const std::string& path) {
  struct stat st {};
  // `lstat` is used so that a link to a folder is not reported as a folder.
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace runner_commands
