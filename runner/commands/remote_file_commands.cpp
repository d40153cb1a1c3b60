// The server's file operations: REMOTE-CD, REMOTE-MD, REMOTE-DELETE, REMOTE-RENAME, CHMOD and
// the REMOTE-EXISTS( statement. Every refusal sets Success false and writes a line naming the
// file; wildcards list the directory once and match the mask here (servers differ on
// "LIST mask"). A delete or rename in another directory runs only after the change into it
// succeeded.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runner/commands/ftp_family.h"
#include "runner/commands/remote_queries.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/text_routines.h"
#include "runner/core/transcript.h"
#include "support/masks.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

constexpr char Q = '"';

void Line(const TStatementCall& call, TranscriptKind kind, const std::string& text) {
  call.runner.WriteTranscript(kind, "   ---> " + text);
}

void Fail(const TStatementCall& call, const std::string& text) {
  call.runner.Success = false;
  Line(call, TranscriptKind::trAlways, text);
}

// The names of the plain files the current remote directory lists that match `mask`; nullopt
// (reported) when the listing failed. A name that could lead out of the directory ("a/b",
// "..") is skipped with a line.
std::optional<std::vector<std::string>> MatchingFiles(const TStatementCall& call, const std::string& prefix,
                                                      const std::string& mask) {
  engine::TZrNMFTP& ftp = Ftp(call).FTP;
  const engine::TFtpOutcome listed = ftp.ListDirectory("");
  if (!listed.Ok) {
    ReportFailure(call.runner, prefix + "unable to list the remote directory: ", listed);
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (int i = 0; i < ftp.Files.Count(); ++i) {
    const std::string& name = ftp.Files.Item(i).FileName;
    if (!MatchesMask(name, mask)) continue;
    if (!LocalNameOf(name)) {
      Fail(call, prefix + "unsafe remote name skipped: " + ShownName(name));
      continue;
    }
    names.push_back(name);
  }
  return names;
}

// The one argument of REMOTE-CD, -MD and -DELETE: a name with blanks is written in quotes.
std::string OneArgument(const TStatementCall& call) { return runner::SplitTwoArgs(call.argument).first; }

void RemoteCd(const TStatementCall& call) {
  TFtpConnection& ftp = Ftp(call);
  if (RequireConnection(call)) {
    const std::string dir = OneArgument(call);
    const engine::TFtpOutcome changed = ftp.FTP.ChangeDirectory(dir);
    if (changed.Ok)
      call.runner.Success = true;
    else
      ReportFailure(call.runner, "Error during Remote-CD: " + dir + ": ", changed);
  }
  // A refused change leaves the server where it was, and the engine keeps that directory.
  call.runner.Vars().SetVar("CurrentRemoteDir", ftp.FTP.GetCurrentDirectory());
}

void RemoteMd(const TStatementCall& call) {
  const std::string dir = OneArgument(call);
  Line(call, TranscriptKind::trExecution, std::string("Remote Make Directory: ") + Q + dir + Q);
  if (!RequireConnection(call)) return;
  const engine::TFtpOutcome made = Ftp(call).FTP.MakeDir(dir);
  if (made.Ok)
    call.runner.Success = true;
  else
    ReportFailure(call.runner, "Error: Remote Make Directory: ", made);
}

void RemoteDelete(const TStatementCall& call) {
  const std::string name = OneArgument(call);
  Line(call, TranscriptKind::trExecution, runner::DateStamp() + ": Deleting " + name);
  if (!RequireConnection(call)) return;
  const TRemoteDirScope scope(call, name);
  if (!scope.Ok()) return;  // deleting in the wrong directory would hit other files
  engine::TZrNMFTP& ftp = Ftp(call).FTP;
  call.runner.Success = true;
  const std::string prefix = "Error during remote-delete: ";
  std::vector<std::string> targets{scope.Name()};
  if (IsWildcard(scope.Name())) {
    auto matching = MatchingFiles(call, prefix, scope.Name());
    if (!matching) return;
    targets = std::move(*matching);
  }
  for (const std::string& target : targets) {
    const engine::TFtpOutcome deleted = ftp.DeleteFile(target);
    if (!deleted.Ok) ReportFailure(call.runner, prefix + target + ": ", deleted);
  }
}

void RenameOne(const TStatementCall& call, const std::string& from, const std::string& to) {
  const engine::TFtpOutcome renamed = Ftp(call).FTP.Rename(from, to);
  if (!renamed.Ok) ReportFailure(call.runner, "Error during remote-rename: " + from + " to " + to + ": ", renamed);
}

// Renaming by mask never lets two files meet: a target that an existing entry or an earlier
// file of the same statement already has is skipped (the server would overwrite it).
void RenameByMask(const TStatementCall& call, const std::string& oldMask, const std::string& newMask) {
  const TRemoteDirScope scope(call, oldMask);
  if (!scope.Ok()) return;
  const std::string prefix = "Error during remote-rename: ";
  const auto sources = MatchingFiles(call, prefix, scope.Name());
  if (!sources) return;
  engine::TZrNMFTP& ftp = Ftp(call).FTP;
  std::set<std::string> taken;
  for (int i = 0; i < ftp.Files.Count(); ++i) taken.insert(ftp.Files.Item(i).FileName);
  for (int i = 0; i < ftp.Directories.Count(); ++i) taken.insert(ftp.Directories.Item(i).FileName);
  for (const std::string& source : *sources) {
    const std::string target = support::RenameByMask(source, newMask);
    if (target == source) continue;
    if (target.empty() || !taken.insert(target).second) {
      Fail(call, prefix + source + " to " + target + ": the target name is already taken; skipped");
      continue;
    }
    RenameOne(call, source, target);
  }
}

void RemoteRename(const TStatementCall& call) {
  const auto [from, to] = runner::SplitTwoArgs(call.argument);
  if (!RequireConnection(call)) return;
  if (from.empty() || to.empty()) {
    Fail(call, "Error during remote-rename: two names are needed");
    return;
  }
  call.runner.Success = true;
  if (from.find('*') == std::string::npos)
    RenameOne(call, from, to);
  else
    RenameByMask(call, from, to);
}

void Chmod(const TStatementCall& call) {
  const auto [mode, target] = runner::SplitTwoArgs(call.argument);
  Line(call, TranscriptKind::trExecution, runner::DateStamp() + ": CHMOD " + mode + " on " + target);
  if (!RequireConnection(call)) return;
  const std::string prefix = "Error during CHMOD: ";
  if (mode.empty() || target.empty()) {
    Fail(call, prefix + "a mode and a file are needed");
    return;
  }
  call.runner.Success = true;
  std::vector<std::string> files{target};
  std::optional<TRemoteDirScope> scope;
  if (IsWildcard(target)) {
    scope.emplace(call, target);
    if (!scope->Ok()) return;
    auto matching = MatchingFiles(call, prefix, scope->Name());
    if (!matching) return;
    files = std::move(*matching);
  }
  for (const std::string& file : files) {
    const support::Status done = Ftp(call).FTP.Quote("SITE CHMOD " + mode + " " + file);
    if (!done) Fail(call, prefix + file + ": " + done.Error().Message);
  }
}

// A diagnostic: Success stays as it was.
void RemoteExistsStatement(const TStatementCall& call) {
  if (!RequireConnection(call)) return;
  const size_t close = call.argument.find(')');
  if (close == std::string::npos) return;
  const std::string name = call.argument.substr(0, close);
  const bool found = RemoteFileListed(Ftp(call), name);
  Line(call, TranscriptKind::trExecution,
       found ? "Remote file " + std::string(1, Q) + name + Q + " exists!" : "No Remote file " + std::string(1, Q) + name + Q + "!");
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::REMOTE_CD, .run = RemoteCd},
    {.keyword = TKeyword::REMOTE_MD, .run = RemoteMd, .skipsSeparator = true},
    {.keyword = TKeyword::REMOTE_DELETE, .run = RemoteDelete},
    {.keyword = TKeyword::REMOTE_RENAME, .run = RemoteRename},
    {.keyword = TKeyword::CHMOD, .run = Chmod},
    {.keyword = TKeyword::REMOTE_EXISTS_TEST, .run = RemoteExistsStatement},
};

}  // namespace

std::span<const TStatementRow> RemoteFileStatements() { return kRows; }

}  // namespace runner_commands
