#pragma once
// What every walk over a directory tree needs so that it ends: a remote directory change that
// is verified (the reply and the directory the server then reports), a record of the remote
// directories entered (absolute paths) and of the local ones (device and inode), so that an
// entry leading back to an ancestor is never entered twice. Local symbolic links to
// directories are not followed by the walks; IsLocalDirectory tells them apart.
// Tests: tests/commands/tree_commands_test.cpp
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ftp_outcome.h"
#include "engine/zr_nm_ftp.h"

namespace runner_commands {

class TRemoteWalk {
 public:
  explicit TRemoteWalk(engine::TZrNMFTP& ftp) : ftp_(ftp) {}

  enum class TEnter { Entered, Refused, Visited };
  struct TEntered {
    TEnter result = TEnter::Refused;
    std::string dir;  // the absolute directory the server reports after the change
    engine::TFtpOutcome outcome;
  };
  // The directory the server is in now (PWD when the engine does not know it); "" if unknown.
  std::string Here();
  // Changes into `name` (relative or absolute, never ""). Visited: the server moved, but into
  // a directory the walk already entered; the caller goes back without working there.
  TEntered Enter(std::string_view name);
  // Marks a directory as entered (the walk's start).
  void Mark(const std::string& dir) { visited_.insert(dir); }
  // Back to an absolute directory; false when the server refused or went elsewhere.
  bool Back(const std::string& dir);

 private:
  engine::TZrNMFTP& ftp_;
  std::set<std::string> visited_;
};

// The local directories a walk entered, by device and inode.
class TLocalWalk {
 public:
  // False when `path` cannot be read or was entered before.
  bool FirstVisit(const std::string& path);

 private:
  std::set<std::pair<unsigned long long, unsigned long long>> visited_;
};

// True for a directory that is not a symbolic link.
bool IsLocalDirectory(const std::string& path);

}  // namespace runner_commands
