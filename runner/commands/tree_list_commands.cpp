// REMOTE-TREELIST and LOCAL-TREELIST: every file matching a mask in a folder and the folders
// below it, with full paths, as numbered variables. A walk never enters a folder twice (remote:
// its absolute path as the server tells it after the change; local: device and inode), never
// follows a local symbolic link to a folder, and skips a branch whose directory change was
// refused, with an error line. The remote walk comes back to each parent by its absolute path
// and ends when that fails: listing on from an unknown directory could loop or mislabel.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/file_info.h"
#include "runner/commands/listing_family.h"
#include "runner/commands/listing_variables.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/commands/tree_walk.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "runner/core/transcript.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

// Writes one execution transcript line, with the date stamp, for each file and folder found in
// either walk.
void Found(runner::TScriptOltavo& runner, const std::string& what) {
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> " + runner::DateStamp() + ": Found " + what);
}

// Marks the run failed and writes the line with the always kind, not the execution kind that Found
// uses.
void WalkError(runner::TScriptOltavo& runner, const std::string& text) {
  runner.Success = false;
  runner.WriteTranscript(TranscriptKind::trAlways, "   ---> Error: " + text);
}

// One tree walk's numbering, starting at 1 for every command.
struct TTreeCounts {
  // The runner whose variables receive the list.
  runner::TScriptOltavo& runner;
  const char* prefix;  // "REMOTETREE" or "LOCALTREE"
  // Each count is also the highest index set so far, so the Nth entry's variables end in "_N".
  std::int64_t files = 0, dirs = 0;

  // Pre-incrementing starts the numbering at 1. For example, the third local file sets
  // LOCALTREEFILES_3, LOCALTREEDATES_3 and LOCALTREESIZES_3, then NUMLOCALTREEFILES to 3. The
  // count is updated after every entry, so it matches the variables set even when the walk ends
  // early.
  void File(const std::string& path, const std::string& date, const std::string& size) {
    const std::string n = std::to_string(++files);
    runner.Vars().SetVar(std::string(prefix) + "FILES_" + n, path);
    runner.Vars().SetVar(std::string(prefix) + "DATES_" + n, date);
    runner.Vars().SetVar(std::string(prefix) + "SIZES_" + n, size);
    SetListNumber(runner, "NUM" + std::string(prefix) + "FILES", files);
  }
  // Folders have their own numbering, independent of the files: LOCALTREEDIRS_1 can sit beside
  // LOCALTREEFILES_5.
  void Dir(const std::string& path) {
    runner.Vars().SetVar(std::string(prefix) + "DIRS_" + std::to_string(++dirs), path);
    SetListNumber(runner, "NUM" + std::string(prefix) + "DIRS", dirs);
  }
  // Only the two NUM variables are set to 0 here; the indexed variables are not touched. It runs
  // before any check, so a command that fails at once still reports 0 and 0.
  void Start() {
    SetListNumber(runner, "NUM" + std::string(prefix) + "FILES", 0);
    SetListNumber(runner, "NUM" + std::string(prefix) + "DIRS", 0);
  }
};

// ---- remote ----

struct TRemoteTree {
  const TStatementCall& call;
  engine::TZrNMFTP& ftp;
  std::string mask;
  TTreeCounts& counts;
  // Initialised from `ftp`, which is declared above it and so is already bound. One walk object
  // holds the visited set for the whole command.
  TRemoteWalk walk{ftp};

  // Lists `dir` (the server's current directory); false when the walk must end.
  bool Walk(const std::string& dir) {
    // An empty name lists the server's current directory, which Enter has just made current and
    // verified.
    const engine::TFtpOutcome listed = ftp.ListDirectory("");
    if (!listed.Ok) {
      ReportFailure(call.runner, "Error: Unable to list the remote directory " + dir + ": ", listed);
      // A failed listing ends the walk only when the connection is gone; otherwise this folder is
      // skipped and its siblings are still walked.
      return ftp.Connected();
    }
    // The folder names are copied out before any recursion, because the nested walks list again
    // through the same `ftp` object.
    std::vector<std::string> subdirs;
    for (int i = 0; i < ftp.Files.Count(); ++i) {
      const engine::MFtpFileInfo& e = ftp.Files.Item(i);
      if (!MatchesMask(e.FileName, mask) || !SafeRemoteName(call.runner, e.FileName)) continue;
      Found(call.runner, Join(dir, e.FileName));
      counts.File(Join(dir, e.FileName), e.DateTime, e.Size);
    }
    for (int i = 0; i < ftp.Directories.Count(); ++i) {
      const std::string& name = ftp.Directories.Item(i).FileName;
      // "." and ".." are left out here, so they produce neither DIRS variables nor "not entered"
      // lines.
      if (name != "." && name != ".." && SafeRemoteName(call.runner, name)) subdirs.push_back(name);
    }
    for (const std::string& name : subdirs) {
      // A true result from PumpMessages means the run is being stopped; returning false unwinds
      // every level of the walk.
      if (call.runner.PumpMessages()) return false;
      Found(call.runner, "dir " + Join(dir, name));
      counts.Dir(Join(dir, name));
      // A false result from a subfolder ends the whole walk, not just this folder's remaining
      // siblings.
      if (!Enter(dir, name)) return false;
    }
    return true;
  }

  // Walks the subfolder `name` of `dir` and comes back; false when the walk must end.
  bool Enter(const std::string& dir, const std::string& name) {
    const std::string path = Join(dir, name);
    const TRemoteWalk::TEntered entered = walk.Enter(path);
    // Refused means the server is still in `dir` (see TRemoteWalk::Enter), so nothing needs
    // undoing. Visited means the server moved, so it must go back before the siblings are tried.
    switch (entered.result) {
      case TRemoteWalk::TEnter::Refused:
        ReportFailure(call.runner, "Error: Unable to change the remote directory to " + path + ", skipped: ",
                      entered.outcome);
        return ftp.Connected();
      case TRemoteWalk::TEnter::Visited:
        WalkError(call.runner, path + " leads to " + entered.dir + ", not entered");
        return Back(dir);
      case TRemoteWalk::TEnter::Entered: break;
    }
    const bool ok = Walk(entered.dir);
    // Back is called before `ok` is tested, so the server returns to the parent even when the
    // subtree's walk was stopped.
    return Back(dir) && ok;
  }

  // Returns to an absolute path, since a relative ".." could land elsewhere after a link. On
  // failure the server's place is unknown, so the walk ends.
  bool Back(const std::string& dir) {
    if (walk.Back(dir)) return true;
    WalkError(call.runner, "Unable to change back to the remote directory " + dir + ", walk ended");
    return false;
  }
};

void RemoteTreeList(const TStatementCall& call) {
  runner::TScriptOltavo& runner = call.runner;
  TTreeCounts counts{runner, "REMOTETREE"};
  counts.Start();
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Reading remote file tree list " + call.argument + "!");
  if (RequireConnection(call)) {
    engine::TZrNMFTP& ftp = Ftp(call).FTP;
    // With a "/", the argument is split into a folder (RemoteDirPart) and a mask (RemoteNamePart).
    // Without one, the whole argument is the mask and the walk starts where the server is.
    const bool hasDir = call.argument.find('/') != std::string::npos;
    TRemoteTree tree{call, ftp, hasDir ? RemoteNamePart(call.argument) : call.argument, counts};
    // An argument ending in "/" leaves an empty name part, which means every file.
    if (tree.mask.empty()) tree.mask = "*.*";
    // Kept so the server can be brought back to where the command began.
    const std::string start = tree.walk.Here();
    if (start.empty()) {
      WalkError(runner, "Unable to tell the remote directory");
    } else if (!hasDir) {
      // The start is marked by hand, because no Enter call records it; an entry that leads back to
      // the start is then Visited.
      tree.walk.Mark(start);
      tree.Walk(start);
    } else if (const TRemoteWalk::TEntered top = tree.walk.Enter(RemoteDirPart(call.argument));
               top.result == TRemoteWalk::TEnter::Refused) {
      ReportFailure(runner, "Error: Unable to change the remote directory to " + RemoteDirPart(call.argument) + ": ",
                    top.outcome);
    } else {
      tree.Walk(top.dir);
      // Its result is not needed: a failure already wrote its error line and set Success false.
      tree.Back(start);
    }
  }
  // The totals are written even after errors, counting whatever was listed before the walk ended.
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Remote file tree list contains " +
                                                          std::to_string(counts.files) + " files and " +
                                                          std::to_string(counts.dirs) + " dirs !");
}

// ---- local ----

struct TLocalTree {
  const TStatementCall& call;
  std::string mask;
  TTreeCounts& counts;
  TLocalWalk walk;

  // `shown` is the folder as paths show it ("" for the current local folder), `real` as it is
  // opened. False when the run is being stopped.
  bool Walk(const std::string& shown, const std::string& real) {
    std::vector<std::string> subdirs;
    std::error_code ec;
    // With an error code, a failed read ends the loop instead of throwing. The entries read before
    // the failure are kept, and `ec` is reported after the loop.
    for (std::filesystem::directory_iterator it(real, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const std::optional<TLocalStat> st = StatLocal(it->path().string(), false);
      if (!st) continue;
      if (st->isDir) {
        subdirs.push_back(name);
      } else if (st->isLink && StatLocal(it->path().string(), true).value_or(TLocalStat{}).isDir) {
        call.runner.WriteTranscript(TranscriptKind::trExecution, "   ---> " + Join(shown, name) +
                                                                     " is a link to a folder, not followed");
      } else if (MatchesMask(name, mask)) {
        // Only the shown path uses the name ForcedName returns; the folder is still read and
        // compared to the mask under the name on disk.
        const std::string path = Join(shown, ForcedName(Ftp(call), name));
        Found(call.runner, path);
        counts.File(path, st->date, std::to_string(st->size));
      }
    }
    // After a read error, the subfolders already collected are still walked and the result stays
    // true.
    if (ec) WalkError(call.runner, "Unable to read the local folder " + real + ": " + ec.message());
    for (const std::string& name : subdirs) {
      if (call.runner.PumpMessages()) return false;
      const std::string path = Join(shown, name);
      Found(call.runner, path);
      // The folder is counted before the repeat check, so a folder reached twice is still listed
      // in the DIRS variables but not entered again.
      counts.Dir(path);
      // FirstVisit also returns false when the folder cannot be stat'ed, so such a folder gets the
      // same line.
      if (!walk.FirstVisit(Join(real, name))) {
        WalkError(call.runner, path + " was listed already, not entered");
        continue;
      }
      if (!Walk(path, Join(real, name))) return false;
    }
    return true;
  }
};

void LocalTreeList(const TStatementCall& call) {
  runner::TScriptOltavo& runner = call.runner;
  TTreeCounts counts{runner, "LOCALTREE"};
  counts.Start();
  // An empty argument means every file in the current local folder.
  const std::string path = runner::MakeLocalPath(call.argument.empty() ? "*.*" : call.argument, runner.CurrentLocalDir);
  const size_t slash = path.rfind('/');
  // A path like "/x.txt" has its slash at 0, so the folder is "/" and the mask is "x.txt".
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Reading local file tree list " + dir + "!");
  TLocalTree tree{call, path.substr(slash + 1), counts, {}};
  // An argument ending in "/" leaves an empty mask, which becomes every file.
  if (tree.mask.empty()) tree.mask = "*.*";
  // This stat follows links, so a start given as a link to a folder is walked. FirstVisit records
  // the start's device and inode before anything below it is entered.
  if (const std::optional<TLocalStat> st = StatLocal(dir, true); st && st->isDir && tree.walk.FirstVisit(dir)) {
    // Both views begin as the same string, so every listed path starts with the absolute folder.
    tree.Walk(dir, dir);
  } else {
    WalkError(runner, "Unable to read the local folder " + dir);
  }
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Local file tree list contains " +
                                                          std::to_string(counts.files) + " files and " +
                                                          std::to_string(counts.dirs) + " dirs !");
}

// Both rows' functions set Success only through WalkError, so the value they leave depends on what
// ran before them.
constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::REMOTE_TREELIST, .run = RemoteTreeList},
    {.keyword = TKeyword::LOCAL_TREELIST, .run = LocalTreeList},
};

}  // namespace

// The statement table for both tree-list commands.
std::span<const TStatementRow> TreeListStatements() { return kRows; }

}  // namespace runner_commands
