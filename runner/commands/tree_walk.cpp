#include "runner/commands/tree_walk.h"

#include <sys/stat.h>

#include "engine/ftp_paths.h"

namespace runner_commands {

std::string TRemoteWalk::Here() {
  std::string dir = ftp_.GetCurrentDirectory();
  // A refused CWD leaves the engine without a current directory; the server still knows it.
  if (dir.empty() && ftp_.Connected() && ftp_.Quote("PWD")) dir = engine::QuotedDirectory(ftp_.LastLineRecv);
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

TRemoteWalk::TEntered TRemoteWalk::Enter(std::string_view name) {
  TEntered entered;
  entered.outcome = ftp_.ChangeDirectory(name);
  if (!entered.outcome.Ok) return entered;
  entered.dir = Here();
  if (entered.dir.empty()) {
    entered.outcome.Ok = false;
    entered.outcome.Text = "the server did not tell the new directory";
    return entered;
  }
  entered.result = visited_.insert(entered.dir).second ? TEnter::Entered : TEnter::Visited;
  return entered;
}

bool TRemoteWalk::Back(const std::string& dir) {
  return ftp_.ChangeDirectory(dir).Ok && Here() == dir;
}

bool TLocalWalk::FirstVisit(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return visited_.insert({static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)})
      .second;
}

bool IsLocalDirectory(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace runner_commands
