#pragma once
// What every walk over a directory tree needs so that it ends: a remote directory change that
// is verified (the reply and the directory the server then reports), a record of the remote
// directories entered (absolute paths) and of the local ones (device and inode), so that an
// entry leading back to an ancestor is never entered twice. Local symbolic links to
// directories are not followed by the walks; IsLocalDirectory tells them apart. The path
// helpers the walks share sit here too.
// Used by tree_commands.cpp, tree_list_commands.cpp and remote_deltree.cpp.
// Tests: tests/commands/tree_commands_test.cpp, tree_list_commands_test.cpp,
// tree_walk_fault_test.cpp (the fake server)
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ftp_outcome.h"
#include "engine/zr_nm_ftp.h"

namespace runner_commands {

// `dir` + "/" + `name`, with no doubled "/" after the root; `name` alone when `dir` is empty.
std::string Join(std::string_view dir, std::string_view name);
// `path` made absolute against `current`, with "." and ".." segments and repeated "/" resolved.
std::string AbsoluteRemotePath(std::string_view current, std::string_view path);
// True when the absolute `dir` is `path` or lies below it.
bool IsWithin(std::string_view dir, std::string_view path);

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
  // Changes into `name` (relative or absolute, never ""). Refused: the server is where it was,
  // or, when even the way back failed, nowhere known: then relative names are refused until
  // a verified change to an absolute path. Visited: the server moved, but into a directory the
  // walk already entered; the caller goes back without working there.
  TEntered Enter(std::string_view name);
  // Marks a directory as entered (the walk's start).
  void Mark(const std::string& dir) { visited_.insert(dir); }
  // Back to an absolute directory; false when the server refused or went elsewhere.
  bool Back(const std::string& dir);

 private:
  engine::TZrNMFTP& ftp_;
  std::set<std::string> visited_;
  bool lost_ = false;  // the server's directory is not known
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
