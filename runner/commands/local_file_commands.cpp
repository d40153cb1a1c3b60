// LOCAL-CD, LOCAL-MD, LOCAL-DELETE, LOCAL-RENAME, LOCAL-COPY, LOCAL-DELTREE, WAITFORFILE and
// the LOCAL-EXISTS( statement. Relative names resolve in the current local folder. Every
// failure sets Success false and names what failed: an unattended run must not go on
// believing a file was copied, renamed or deleted.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "runner/commands/file_ops_family.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "runner/core/transcript.h"
#include "runner/ui/front_end.h"
#include "support/file_operation.h"
#include "support/local_files.h"
#include "support/masks.h"
#include "support/text.h"

namespace runner_commands {

namespace fs = std::filesystem;
using runner::TranscriptKind;
using support::TFileOpFlag;
using support::TKeyword;

namespace {

const std::string kQ = "\"";

// Only '*' and '?' count as wildcards here; any other name is taken as one literal entry.
bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

void Line(runner::TScriptOltavo& runner, TranscriptKind kind, const std::string& text) {
  runner.WriteTranscript(kind, "   ---> " + text);
}

// The flags of the shell operations: asking the user when dialogs are on, answering by
// themselves (and never replacing: a collision takes a free name) when they are off.
support::TFileOpFlags OperationFlags(const runner::TScriptOltavo& runner, bool copy) {
  // With dialogs on, a copy still creates target folders without asking and shows no progress,
  // while a rename or delete is limited to files and lets the user confirm.
  if (runner.ShowErrorDialogs)
    return copy ? support::TFileOpFlags{TFileOpFlag::fofAllowUndo, TFileOpFlag::fofConfirmMouse,
                                        TFileOpFlag::fofNoConfirmMkDir, TFileOpFlag::fofSilent}
                : support::TFileOpFlags{TFileOpFlag::fofAllowUndo, TFileOpFlag::fofConfirmMouse,
                                        TFileOpFlag::fofFilesOnly};
  // Without dialogs nothing asks: confirmations are answered by the flags, and a name already
  // taken gets a free name instead of being replaced.
  return {TFileOpFlag::fofFilesOnly,      TFileOpFlag::fofNoConfirmation,
          TFileOpFlag::fofNoConfirmMkDir, TFileOpFlag::fofRenameOnCollision,
          TFileOpFlag::fofSilent,         TFileOpFlag::fofSimpleProgress};
}

support::Status RunFileOperation(runner::TScriptOltavo& runner, support::TFileOp op,
                                 const std::string& from, const std::string& to) {
  support::TFileOperation operation;
  operation.Operation = op;
  operation.FilesFrom = from;
  operation.FilesTo = to;
  operation.Flags = OperationFlags(runner, op == support::TFileOp::foCopy);
  // Questions the operation raises go to the front end's Confirm, so the user answers them when
  // dialogs allow it.
  operation.OnConfirm = [&runner](const std::string& q) { return runner.Ui().Confirm(q); };
  return operation.Execute();
}

void LocalCd(runner::TScriptOltavo& runner, const std::string& argument) {
  const std::string dir = runner::SplitTwoArgs(argument).first;
  // The folder goes to chdir as written, so a relative name resolves against the process's working
  // folder and changes that folder for the whole program.
  if (dir.empty() || ::chdir(dir.c_str()) != 0) {
    runner.Success = false;
    Line(runner, TranscriptKind::trAlways,
         "Error during Local-CD: " +
             std::string(dir.empty() ? "No folder given" : std::strerror(errno)));
  } else {
    runner.Success = true;
  }
  // The current folder is read back whether or not chdir worked. If it cannot be read,
  // CurrentLocalDir keeps its old value, and the script variable is set from it either way.
  std::error_code ec;
  const std::string now = fs::current_path(ec).string();
  if (!ec) runner.CurrentLocalDir = now;
  runner.Vars().SetVar("CurrentLocalDir", runner.CurrentLocalDir);
}

void LocalMd(runner::TScriptOltavo& runner, const std::string& path) {
  Line(runner, TranscriptKind::trExecution, "Local Make Directory: " + kQ + path + kQ);
  // mkdir makes only the last part of the path. For "a/b" with no "a", it fails with ENOENT, and
  // the strerror text is what the error line shows.
  if (::mkdir(path.c_str(), 0777) != 0) {
    runner.Success = false;
    Line(runner, TranscriptKind::trAlways,
         "Error: Local Make Directory: " + std::string(std::strerror(errno)));
  }
}

// A name without wildcards must be there and must not be a folder; a link named so is
// removed itself, its target stays.
void LocalDeleteOne(runner::TScriptOltavo& runner, const std::string& name, const std::string& path) {
  struct stat st {};
  // errno is preset so that an empty name reports "No such file"; a failing lstat or unlink then
  // puts its own errno in place for the message.
  errno = ENOENT;  // no name at all names nothing
  if (!name.empty() && ::lstat(path.c_str(), &st) == 0) {
    // lstat does not follow links, so a link to a folder is not a folder here and falls through to
    // unlink, which removes only the link.
    if (S_ISDIR(st.st_mode)) errno = EISDIR;
    else if (::unlink(path.c_str()) == 0) {
      Line(runner, TranscriptKind::trExecution, "Local deleted: " + name);
      return;
    }
  }
  runner.Success = false;
  Line(runner, TranscriptKind::trAlways,
       "Local unable to delete: " + name + " (" + std::strerror(errno) + ")");
}

// Deletes the plain files that match; a wildcard passes over hidden (dot) files unless the
// mask itself starts with ".".
void LocalDelete(runner::TScriptOltavo& runner, const std::string& name) {
  Line(runner, TranscriptKind::trExecution, runner::DateStamp() + ": Deleting " + name);
  // Success starts true and each failure sets it false, so one undeletable file fails the
  // statement while the other matches are still deleted.
  runner.Success = true;
  const std::string path = runner::MakeLocalPath(name, runner.CurrentLocalDir);
  const std::string mask = fs::path(path).filename().string();
  if (!HasWildcards(mask)) return LocalDeleteOne(runner, name, path);
  const size_t slash = name.rfind('/');
  const std::string shownDir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  for (const std::string& entry : runner::MatchingEntries(path)) {
    const std::string file = fs::path(entry).filename().string();
    std::error_code ec;
    // symlink_status skips links and folders; an entry that cannot be read gives no regular-file
    // status and is skipped as well.
    if (!fs::is_regular_file(fs::symlink_status(entry, ec))) continue;
    // Both strings are non-empty here (a file name, and a mask holding a wildcard). A "*" mask
    // passes over ".profile"; a ".*" mask deletes it.
    if (file[0] == '.' && mask[0] != '.') continue;
    if (::unlink(entry.c_str()) == 0) {
      Line(runner, TranscriptKind::trExecution, "Local deleted: " + shownDir + file);
    } else {
      runner.Success = false;
      Line(runner, TranscriptKind::trAlways, "Local unable to delete: " + shownDir + file);
    }
  }
}

// Renames one entry, into `to` when that is a folder; never over an existing entry.
bool RenameOne(const std::string& from, std::string to) {
  // A folder as target keeps the source name: "a.txt" renamed to folder "arch" becomes
  // "arch/a.txt".
  if (support::IsDirectory(to)) to = (fs::path(to) / fs::path(from).filename()).string();
  return support::RenameNoReplace(from, to).Ok();
}

void LocalRename(runner::TScriptOltavo& runner, const std::string& argument) {
  const auto [first, second] = runner::SplitTwoArgs(argument);
  const std::string from = runner::MakeLocalPath(first, runner.CurrentLocalDir);
  const std::string to = runner::MakeLocalPath(second, runner.CurrentLocalDir);
  // With no second argument, every rename below fails and is reported, since RenameOne is never
  // called.
  runner.Success = true;
  if (!HasWildcards(fs::path(from).filename().string())) {
    if (!second.empty() && RenameOne(from, to)) {
      Line(runner, TranscriptKind::trExecution, "Local renamed: " + from + " to " + to);
    } else {
      runner.Success = false;
      Line(runner, TranscriptKind::trAlways, "Local unable to rename: " + from + " to " + to);
    }
    return;
  }
  // A mask: every matching file gets its new name from the target mask ("*.txt" to "*.bak").
  const fs::path toDir = fs::path(to).parent_path();
  const std::string toMask = fs::path(to).filename().string();
  for (const std::string& entry : runner::MatchingEntries(from)) {
    std::error_code ec;
    // Only plain files are renamed; links and folders that match the source mask are passed over
    // without a message.
    if (!fs::is_regular_file(fs::symlink_status(entry, ec))) continue;
    const std::string target =
        (toDir / support::RenameByMask(fs::path(entry).filename().string(), toMask)).string();
    if (!second.empty() && RenameOne(entry, target)) {
      Line(runner, TranscriptKind::trExecution, "Local renamed: " + entry + " to " + target);
    } else {
      runner.Success = false;
      Line(runner, TranscriptKind::trAlways, "Local unable to rename: " + entry + " to " + target);
    }
  }
}

void LocalCopy(runner::TScriptOltavo& runner, const std::string& argument) {
  const auto [first, second] = runner::SplitTwoArgs(argument);
  const std::string from = runner::MakeLocalPath(first, runner.CurrentLocalDir);
  const std::string to = runner::MakeLocalPath(second, runner.CurrentLocalDir);
  Line(runner, TranscriptKind::trExecution,
       "Local Copy: " + kQ + from + kQ + " to " + kQ + to + kQ);
  // The status is replaced only on failure, so a single copy that works leaves it as constructed,
  // and Success follows it.
  support::Status copied;
  if (second.empty()) {
    copied = support::TError{EINVAL, "No target given"};
  } else if (support::IsDirectory(from) || HasWildcards(from)) {
    copied = RunFileOperation(runner, support::TFileOp::foCopy, from, to);
  } else {
    // A single file replaces an existing target; the copy lands under a temporary name first.
    const std::string target =
        support::IsDirectory(to) ? (fs::path(to) / fs::path(from).filename()).string() : to;
    std::vector<support::TError> failures;
    // Of all the failures CopyEntry collects, only the first is reported.
    if (!support::CopyEntry(from, target, true, failures)) copied = failures.front();
  }
  runner.Success = copied.Ok();
  if (!copied)
    Line(runner, TranscriptKind::trAlways,
         "Unable to do a Local Copy " + kQ + from + kQ + " to " + kQ + to + kQ + "... " +
             copied.Error().Message);
}

void LocalDelTree(runner::TScriptOltavo& runner, const std::string& argument) {
  const std::string dir = runner::SplitTwoArgs(argument).first;
  Line(runner, TranscriptKind::trExecution, runner::DateStamp() + ": Deleting Local Tree " + dir);
  const std::string path = runner::MakeLocalPath(dir, runner.CurrentLocalDir);
  // With no folder named, the check receives an empty path rather than the resolved one.
  support::Status deleted = support::CheckTreeDeletable(dir.empty() ? "" : path);
  // Existence is tested only after the check passes, so a missing folder gets its own ENOENT
  // message.
  if (deleted && !support::PathExists(path)) deleted = support::TError{ENOENT, "No such folder"};
  if (deleted) {
    support::TFileOperation operation;
    operation.Operation = support::TFileOp::foDelete;
    operation.FilesFrom = path;
    // This delete never asks, even when dialogs are on.
    operation.Flags = {TFileOpFlag::fofAllowUndo, TFileOpFlag::fofNoConfirmation,
                       TFileOpFlag::fofSilent};
    deleted = operation.Execute();
  }
  runner.Success = deleted.Ok();
  // The outcome line is written at execution level either way, and Success carries the failure.
  Line(runner, TranscriptKind::trExecution,
       runner::DateStamp() + ": Deleting Local Tree - " +
           (deleted ? std::string("Success!")
                    : "FAILED: Error: Could not remove directory: " + dir + " (" +
                          deleted.Error().Message + ")"));
}

// Waits, serving the loop, until something matches; Cancel and the end of the program end
// the wait. There is no time limit: a script that waits for a file wants just that.
void WaitForFile(runner::TScriptOltavo& runner, const std::string& argument) {
  const std::string path =
      runner::MakeLocalPath(runner::SplitTwoArgs(argument).first, runner.CurrentLocalDir);
  Line(runner, TranscriptKind::trAlways, "Waiting for the file " + kQ + path + kQ + "...");
  // Checks four times a second; a wildcard path waits until any entry matches it.
  while (runner::MatchingEntries(path).empty()) {
    runner.WaitMilliseconds(250);
    // When PumpMessages reports Cancel or the end of the program, the wait stops and Success is
    // left as it was.
    if (runner.PumpMessages()) return;
  }
}

void LocalExistsStatement(runner::TScriptOltavo& runner, const std::string& argument) {
  const size_t close = argument.find(')');
  // Text with no ')' makes the statement do nothing, not even write a transcript line.
  if (close == std::string::npos) return;
  const std::string path = runner::MakeLocalPath(argument.substr(0, close), runner.CurrentLocalDir);
  std::error_code ec;
  // Any error makes exists false. A folder counts as no file. Only a line is written; Success is
  // untouched.
  const bool file = fs::exists(path, ec) && !fs::is_directory(path, ec);
  Line(
      runner, TranscriptKind::trExecution,
      file ? "Local file " + kQ + path + kQ + " exists!" : "No Local file " + kQ + path + kQ + "!");
}

}  // namespace

bool RunLocalFileStatement(runner::TScriptOltavo& runner, TKeyword keyword,
                           const std::string& argument) {
  // Resolves the first argument in the current local folder; only LOCAL-MD uses it.
  const auto local = [&](const std::string& text) {
    return runner::MakeLocalPath(runner::SplitTwoArgs(text).first, runner.CurrentLocalDir);
  };
  // Each keyword runs its own handler. A keyword outside this family returns false, and nothing is
  // run.
  if (keyword == TKeyword::LOCAL_CD)
    LocalCd(runner, argument);
  else if (keyword == TKeyword::LOCAL_MD)
    LocalMd(runner, local(argument));
  else if (keyword == TKeyword::LOCAL_DELETE)
    LocalDelete(runner, runner::SplitTwoArgs(argument).first);
  else if (keyword == TKeyword::LOCAL_RENAME)
    LocalRename(runner, argument);
  else if (keyword == TKeyword::LOCAL_COPY)
    LocalCopy(runner, argument);
  else if (keyword == TKeyword::LOCAL_DELTREE)
    LocalDelTree(runner, argument);
  else if (keyword == TKeyword::WAITFORFILE)
    WaitForFile(runner, argument);
  else if (keyword == TKeyword::LOCAL_EXISTS_TEST)
    LocalExistsStatement(runner, argument);
  else
    return false;
  return true;
}

}  // namespace runner_commands
