// Whole trees: GETTREE, GETTREENEW, SENDTREE and SENDTREENEW. A walk goes depth first, the
// files of a directory before its subdirectories, and comes back to the remote directory it
// started in. Every directory change is verified (tree_walk.h): a branch the server refuses, or
// one leading back to a directory already entered, is skipped with a line, and SENDTREE never
// uploads a branch into its parent. Local paths are absolute; the process's working directory
// is never changed. GETTREENEW leaves Success to its downloads, as the command always did.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/file_info.h"
#include "runner/commands/file_transfer.h"
#include "runner/commands/ftp_family.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/commands/tree_walk.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "runner/core/transcript.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

namespace fs = std::filesystem;

// A local argument as an absolute path: relative ones ("src/*" too) below the current local
// folder, since the walk never changes the process's working directory.
std::string AbsoluteLocal(const runner::TScriptOltavo& runner, const std::string& text) {
  std::string path = runner::MakeLocalPath(text, runner.CurrentLocalDir);
  if (path.empty() || path[0] != '/') path = Join(runner.CurrentLocalDir, path);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// One tree command's run: the connection, the walk records, and whether anything failed.
struct TTree {
  const TStatementCall& call;
  std::string mask;
  bool onlyNew = false;
  bool keepsSuccess = false;  // GETTREENEW: the downloads alone set Success
  TRemoteWalk remote;
  TLocalWalk local;
  bool failed = false;
  bool aborted = false;  // the server is not where the walk expects it: stop everything

  TTree(const TStatementCall& c, std::string m, bool n)
      : call(c), mask(m.empty() ? "*.*" : std::move(m)), onlyNew(n), remote(Ftp(c).FTP) {}

  TFtpConnection& ftp() { return Ftp(call); }
  // The directory the walk starts in and comes back to, recorded as entered; "" (reported)
  // when the server does not tell it.
  std::string Start() {
    const std::string start = remote.Here();
    if (start.empty()) Error("Error: Unable to tell the remote directory");
    remote.Mark(start);
    return start;
  }
  void Error(const std::string& text) {
    failed = true;
    if (!keepsSuccess) call.runner.Success = false;
    call.runner.WriteTranscript(TranscriptKind::trAlways, "   ---> " + text);
  }
  // A dated error line about one file or directory: "   ---> <date>: *** " + text.
  void Failed(const std::string& text) { Error(runner::DateStamp() + ": *** " + text); }
  void Info(const std::string& text) {
    call.runner.WriteTranscript(TranscriptKind::trExecution, "   ---> " + text);
  }
  bool Stopping() {
    if (!aborted && (call.runner.PumpMessages() || !ftp().FTP.Connected())) {
      const char* why = ftp().FTP.Connected() ? "cancelled" : "connection lost";
      Error(std::string("Error: the tree walk ended: ") + why);
      aborted = true;
    }
    return aborted;
  }
  // Into a subdirectory; false (with a line) when the branch is to be skipped. `parent` is
  // where the server goes back to after a visited directory.
  bool EnterBranch(const std::string& name, const std::string& parent, std::string& entered) {
    const TRemoteWalk::TEntered e = remote.Enter(name);
    switch (e.result) {
      case TRemoteWalk::TEnter::Entered: entered = e.dir; return true;
      case TRemoteWalk::TEnter::Refused:
        Failed("Unable to enter remote directory " + Join(parent, name) + ", skipped: " +
               OutcomeMessage(e.outcome));
        return false;
      case TRemoteWalk::TEnter::Visited:
        Failed("Remote directory " + Join(parent, name) + " leads to " + e.dir + ", already visited: skipped");
        GoBack(parent);
        return false;
    }
    return false;
  }
  void GoBack(const std::string& dir) {
    if (aborted || remote.Back(dir)) return;
    Error("Error: Unable to change back to the remote directory " + dir + ": the tree walk ends");
    aborted = true;
  }
  // One transfer with Success as its result: the transfer guard tells its cancel by setting
  // Success false, so it starts true.
  template <class TTransfer>
  engine::TFtpOutcome Transferred(TTransfer transfer) {
    call.runner.Success = true;
    const engine::TFtpOutcome outcome = transfer();
    if (!outcome.Ok) call.runner.Success = false;
    return outcome;
  }
};

// --- GETTREE ------------------------------------------------------------------------------


struct TListed {
  std::vector<std::pair<std::string, std::optional<std::int64_t>>> files;
  std::vector<std::string> dirs;
};

void GetFile(TTree& t, const std::string& here, const std::string& name, std::optional<std::int64_t> size,
             const std::string& localDir) {
  const std::optional<std::string> safe = LocalNameOf(name);
  if (!safe) {
    t.Failed(ShownName(name) + " in " + here + " is not a safe local file name, skipped");
    return;
  }
  const std::string target = Join(localDir, *safe);
  if (t.onlyNew && size && runner::LocalFileSize(target) >= *size) return;
  t.Info(runner::DateStamp() + ": Downloading " + Join(here, name) + "  " + target);
  const engine::TFtpOutcome outcome =
      t.Transferred([&] { return GuardedDownload(t.call, name, target, size.value_or(0)); });
  if (!outcome.Ok) t.Failed("ERROR Downloading " + Join(here, name) + ": " + OutcomeMessage(outcome));
}

// The level the server is in now (`here`, entered and recorded) into `localDir`.
void GetLevel(TTree& t, const std::string& here, const std::string& localDir) {
  t.Info("Local Directory " + localDir);
  std::error_code ec;
  fs::create_directories(localDir, ec);
  if (!IsLocalDirectory(localDir)) {
    t.Failed("Unable to create the local directory " + localDir + ", " + here + " skipped");
    return;
  }
  engine::TZrNMFTP& ftp = t.ftp().FTP;
  const engine::TFtpOutcome listed = ftp.ListDirectory("");
  if (!listed.Ok) {
    t.Failed("Unable to list " + here + ": " + OutcomeMessage(listed));
    return;
  }
  TListed level;
  for (int i = 0; i < ftp.Files.Count(); ++i) {
    const engine::MFtpFileInfo& entry = ftp.Files.Item(i);
    if (MatchesMask(entry.FileName, t.mask)) level.files.emplace_back(entry.FileName, ListedSize(entry));
  }
  for (int i = 0; i < ftp.Directories.Count(); ++i) {
    const std::string& name = ftp.Directories.Item(i).FileName;
    if (name != "." && name != "..") level.dirs.push_back(name);
  }
  for (const auto& [name, size] : level.files) {
    if (t.Stopping()) return;
    GetFile(t, here, name, size, localDir);
  }
  for (const std::string& name : level.dirs) {
    if (t.Stopping()) return;
    const std::optional<std::string> safe = LocalNameOf(name);
    if (!safe) {
      t.Failed(ShownName(name) + " in " + here + " is not a safe local directory name, skipped");
      continue;
    }
    std::string entered;
    if (!t.EnterBranch(name, here, entered)) continue;
    GetLevel(t, entered, Join(localDir, *safe));
    t.GoBack(here);
  }
}

void RunGetTree(const TStatementCall& call, bool onlyNew) {
  if (!RequireConnection(call)) return;
  runner::TScriptOltavo& runner = call.runner;
  const auto [first, second] = runner::SplitTwoArgs(call.argument);
  const bool hasDir = first.find('/') != std::string::npos;
  TTree t(call, hasDir ? RemoteNamePart(first) : first, onlyNew);
  t.keepsSuccess = onlyNew;
  const std::string localDir = AbsoluteLocal(runner, second.empty() ? runner.CurrentLocalDir : second);
  const std::string start = t.Start();
  if (start.empty()) return;
  std::string top = start;
  if (hasDir) {
    const TRemoteWalk::TEntered e = t.remote.Enter(RemoteDirPart(first));
    if (e.result == TRemoteWalk::TEnter::Refused) {
      t.Error("Error: Unable to change the remote directory to " + RemoteDirPart(first) + ": " +
              OutcomeMessage(e.outcome));
      return;
    }
    top = e.dir;
  }
  GetLevel(t, top, localDir);
  if (top != start) t.GoBack(start);
  if (!onlyNew) runner.Success = !t.failed;
}

void GETTREE(const TStatementCall& call) { RunGetTree(call, false); }
void GETTREENEW(const TStatementCall& call) { RunGetTree(call, true); }

// --- SENDTREE -----------------------------------------------------------------------------

struct TLocalLevel {
  std::vector<std::string> files, dirs;
};

// The entries of `dir` sorted by name, so a run uploads in the same order on every file
// system; symbolic links to directories, FIFOs, sockets and devices are left out with a line.
std::optional<TLocalLevel> ReadLocalLevel(TTree& t, const std::string& dir) {
  TLocalLevel level;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string path = Join(dir, name);
    std::error_code typeEc;
    if (IsLocalDirectory(path)) {
      level.dirs.push_back(name);
    } else if (it->is_directory(typeEc)) {
      t.Info(runner::DateStamp() + ": " + path + " is a link to a directory, not followed");
    } else if (it->is_regular_file(typeEc)) {
      if (MatchesMask(name, t.mask)) level.files.push_back(name);
    } else {
      t.Info(runner::DateStamp() + ": " + path + " is not a regular file, skipped");
    }
  }
  if (ec) return std::nullopt;
  std::sort(level.files.begin(), level.files.end());
  std::sort(level.dirs.begin(), level.dirs.end());
  return level;
}

// SENDTREENEW: the sizes of the files in the remote directory the server is in now, from one
// listing per level (not one per file). Names are compared exactly: a remote "A.TXT" says
// nothing about a local "a.txt". A failed listing skips nothing.
using TRemoteSizes = std::map<std::string, std::int64_t>;

TRemoteSizes ListRemoteSizes(TTree& t, const std::string& here) {
  TRemoteSizes sizes;
  engine::TZrNMFTP& ftp = t.ftp().FTP;
  const engine::TFtpOutcome listed = ftp.ListDirectory("");
  if (!listed.Ok) {
    t.Info(runner::DateStamp() + ": *** File Size Evaluation error: " + here + ": " + OutcomeMessage(listed));
    return sizes;
  }
  for (int i = 0; i < ftp.Files.Count(); ++i) {
    const engine::MFtpFileInfo& entry = ftp.Files.Item(i);
    if (const std::optional<std::int64_t> size = ListedSize(entry)) sizes.emplace(entry.FileName, *size);
  }
  return sizes;
}

void SendFile(TTree& t, const std::string& here, const std::string& localDir, const std::string& name,
              const TRemoteSizes& present) {
  const std::string path = Join(localDir, name);
  const std::string remoteName = ForcedName(t.ftp(), name);
  const long long localSize = runner::LocalFileSize(path);
  if (t.onlyNew) {
    const auto found = present.find(remoteName);
    if (found != present.end() && found->second >= localSize) {
      t.Info(runner::DateStamp() + ": File already existing: " + Join(here, remoteName));
      return;
    }
  }
  t.Info(runner::DateStamp() + ": Uploading " + Join(here, remoteName));
  const engine::TFtpOutcome outcome = t.Transferred([&] { return GuardedUpload(t.call, path, remoteName); });
  if (!outcome.Ok) {
    t.Failed("ERROR Uploading " + path + " to " + Join(here, remoteName) + ": " + OutcomeMessage(outcome));
  }
}

// `localDir` into the remote directory the server is in now (`here`).
void SendLevel(TTree& t, const std::string& localDir, const std::string& here) {
  if (!t.local.FirstVisit(localDir)) {
    t.Failed("Local directory " + localDir + " was already sent or cannot be read, skipped");
    return;
  }
  const std::optional<TLocalLevel> level = ReadLocalLevel(t, localDir);
  if (!level) {
    t.Failed("Unable to read the local directory " + localDir);
    return;
  }
  const TRemoteSizes present = t.onlyNew && !level->files.empty() ? ListRemoteSizes(t, here) : TRemoteSizes{};
  for (const std::string& name : level->files) {
    if (t.Stopping()) return;
    SendFile(t, here, localDir, name, present);
  }
  for (const std::string& name : level->dirs) {
    if (t.Stopping()) return;
    t.Info("Remote Directory " + Join(here, name));
    t.ftp().FTP.MakeDir(name);  // it may exist already; entering it below is what counts
    std::string entered;
    if (!t.EnterBranch(name, here, entered)) continue;
    SendLevel(t, Join(localDir, name), entered);
    t.GoBack(here);
  }
}

void RunSendTree(const TStatementCall& call, bool onlyNew) {
  if (!RequireConnection(call)) return;
  runner::TScriptOltavo& runner = call.runner;
  const auto [first, second] = runner::SplitTwoArgs(call.argument);
  std::string local = AbsoluteLocal(runner, first);
  // A folder named without a mask is sent whole (rather than its parent walked with the
  // folder's name as the mask).
  std::string mask;
  if (!IsWildcard(local) && IsLocalDirectory(local)) {
    mask = "*";
  } else {
    const size_t slash = local.rfind('/');
    mask = local.substr(slash + 1);
    local = slash == 0 ? "/" : local.substr(0, slash);
  }
  TTree t(call, mask, onlyNew);
  const std::string start = t.Start();
  if (start.empty()) return;
  std::string top = start;
  if (!second.empty()) {
    t.Info("Remote Directory " + second);
    t.ftp().FTP.MakeDir(second);
    const TRemoteWalk::TEntered e = t.remote.Enter(second);
    if (e.result == TRemoteWalk::TEnter::Refused) {
      t.Error("Error: Unable to change the remote directory to " + second + ": " + OutcomeMessage(e.outcome));
      return;
    }
    top = e.dir;
  }
  SendLevel(t, local, top);
  if (top != start) t.GoBack(start);
  runner.Success = !t.failed;
}

void SENDTREE(const TStatementCall& call) { RunSendTree(call, false); }
void SENDTREENEW(const TStatementCall& call) { RunSendTree(call, true); }

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::GETTREE, .run = GETTREE},
    {.keyword = TKeyword::GETTREENEW, .run = GETTREENEW},
    {.keyword = TKeyword::SENDTREE, .run = SENDTREE},
    {.keyword = TKeyword::SENDTREENEW, .run = SENDTREENEW},
};

}  // namespace

std::span<const TStatementRow> TreeStatements() { return kRows; }

}  // namespace runner_commands
