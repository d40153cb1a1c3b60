// REMOTE-DELTREE: deletes a remote directory with everything below it. The walk works on
// absolute paths: it refuses "", ".", "/" and any path that resolves to the root or to the
// current directory or one above it, verifies every directory change (the outcome and where
// the server says it now is), never enters a directory twice, stays below the tree it was
// asked to delete (a link to elsewhere is deleted as an entry, never followed) and fails when
// any deletion failed, naming each.
#include <string>
#include <utility>
#include <vector>

#include "engine/ftp_paths.h"
#include "runner/commands/ftp_family.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/commands/tree_walk.h"
#include "runner/core/text_routines.h"
#include "runner/core/transcript.h"
#include "support/text.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

class TTreeDelete {
 public:
  TTreeDelete(const TStatementCall& call, std::string root)
      : call_(call), ftp_(Ftp(call).FTP), walk_(ftp_), root_(std::move(root)) {}

  // Deletes what is below root_ and then root_; the number of entries that failed.
  int Run() {
    if (!DeleteBelow(root_)) return failures_;
    if (!Stopped()) {
      const engine::TFtpOutcome up = ftp_.ChangeDirectory(RemoteDirPart(root_));
      if (!up.Ok) Failed("unable to leave " + root_, up);
    }
    RemoveDirectory(root_);
    return failures_;
  }

 private:
  bool Stopped() const { return !ftp_.Connected() || ftp_.DoingCancel || call_.runner.Finished(); }

  void Failed(const std::string& what, const engine::TFtpOutcome& outcome) {
    ++failures_;
    call_.runner.WriteTranscript(TranscriptKind::trAlways,
                                 "   ---> Error during REMOTE-DELTREE: " + what + ": " + OutcomeMessage(outcome));
  }

  void Failed(const std::string& what) {
    ++failures_;
    call_.runner.WriteTranscript(TranscriptKind::trAlways, "   ---> Error during REMOTE-DELTREE: " + what);
  }

  bool NotEntered(const std::string& dir, const std::string& at) {
    Failed(dir + " leads to " + at + ", which is outside the tree or already visited; not entered");
    return false;
  }

  void RemoveDirectory(const std::string& dir) {
    if (Stopped()) {
      Failed("stopped before " + dir + " was removed");
      return;
    }
    const engine::TFtpOutcome removed = ftp_.RemoveDir(dir);
    if (!removed.Ok) Failed("unable to remove " + dir, removed);
  }

  // Enters `dir`, deletes its files, walks its subdirectories; false when `dir` was not
  // entered (then nothing in it was touched).
  bool DeleteBelow(const std::string& dir) {
    if (Stopped()) return false;
    const TRemoteWalk::TEntered entered = walk_.Enter(dir);
    switch (entered.result) {
      case TRemoteWalk::TEnter::Refused: Failed("unable to enter " + dir, entered.outcome); return false;
      case TRemoteWalk::TEnter::Visited: return NotEntered(dir, entered.dir);
      case TRemoteWalk::TEnter::Entered: break;
    }
    // A link out of the tree is not followed: nothing there is touched.
    if (!IsWithin(entered.dir, root_)) return NotEntered(dir, entered.dir);
    const std::string& at = entered.dir;
    const engine::TFtpOutcome listed = ftp_.ListDirectory("");
    if (!listed.Ok) {
      Failed("unable to list " + dir, listed);
      return false;
    }
    // The listing is overwritten by the walk below: keep the names first.
    std::vector<std::string> files, dirs;
    for (int i = 0; i < ftp_.Files.Count(); ++i) files.push_back(ftp_.Files.Item(i).FileName);
    for (int i = 0; i < ftp_.Directories.Count(); ++i) dirs.push_back(ftp_.Directories.Item(i).FileName);
    for (const std::string& name : files) {
      if (Stopped()) return true;
      if (!LocalNameOf(name)) {
        Failed("unsafe remote name in " + dir + " skipped: " + ShownName(name));
        continue;
      }
      const engine::TFtpOutcome deleted = ftp_.DeleteFile(Join(at, name));
      if (!deleted.Ok) Failed("unable to delete " + Join(at, name), deleted);
    }
    for (const std::string& name : dirs) {
      if (!LocalNameOf(name)) {
        if (name != "." && name != "..") Failed("unsafe remote name in " + dir + " skipped: " + ShownName(name));
        continue;
      }
      const std::string sub = Join(at, name);
      if (DeleteBelow(sub)) RemoveDirectory(sub);
    }
    return true;
  }

  const TStatementCall& call_;
  engine::TZrNMFTP& ftp_;
  TRemoteWalk walk_;
  const std::string root_;
  int failures_ = 0;
};

// Why `dir` must not be deleted as a tree, or "" when it may.
std::string Refusal(const std::string& argument, const std::string& absolute, const std::string& current) {
  const std::string trimmed = support::Trim(argument);
  if (trimmed.empty() || trimmed == "." || trimmed == "..") return "Refusing to remove \"" + trimmed + "\"";
  if (absolute == "/") return "You can not remove the root folder !";
  if (IsWithin(current, absolute)) return "Refusing to remove " + absolute + ": it holds the current directory " + current;
  return {};
}

void RemoteDelTree(const TStatementCall& call) {
  const std::string dir = engine::ToSlashes(runner::SplitTwoArgs(call.argument).first);
  call.runner.WriteTranscript(TranscriptKind::trExecution, "   ---> " + runner::DateStamp() + ": Deleting Remote Tree " + dir);
  if (!RequireConnection(call)) return;
  engine::TZrNMFTP& ftp = Ftp(call).FTP;
  const std::string current = ftp.GetCurrentDirectory();
  const std::string absolute = AbsoluteRemotePath(current, dir);
  std::string refusal = current.empty() ? "the current remote directory is not known" : Refusal(dir, absolute, current);
  int failures = 0;
  if (refusal.empty()) {
    failures = TTreeDelete(call, absolute).Run();
    if (ftp.Connected() && !current.empty()) (void)ftp.ChangeDirectory(current);
  }
  if (refusal.empty() && failures > 0) refusal = std::to_string(failures) + " entries could not be deleted";
  call.runner.Success = refusal.empty();
  call.runner.WriteTranscript(TranscriptKind::trExecution,
                              "   ---> " + runner::DateStamp() + ": Deleting Remote Tree - " +
                                  (refusal.empty() ? std::string("Success!") : "FAILED: " + refusal));
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::REMOTE_DELTREE, .run = RemoteDelTree},
};

}  // namespace

std::span<const TStatementRow> RemoteTreeDeleteStatements() { return kRows; }

}  // namespace runner_commands
