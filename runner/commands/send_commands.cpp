// Uploads: SEND, MOVETOSERVER, RESUME-SEND and APPEND-SEND, single files and wildcards.
// Every failed upload sets Success false and names its file; a wildcard command goes on with
// the next file and ends false when any file failed. MOVETOSERVER deletes a local file only
// after the server confirmed its upload.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "runner/commands/file_transfer.h"
#include "runner/commands/ftp_family.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "runner/core/transcript.h"
#include "support/date_time.h"
#include "support/regional.h"
#include "support/text.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

namespace fs = std::filesystem;

enum class TAfterUpload { Keep, DeleteSource };

std::string Keyword(const TStatementCall& call) { return support::Trim(call.row.text); }

void Line(runner::TScriptOltavo& runner, TranscriptKind kind, const std::string& text) {
  runner.WriteTranscript(kind, "   ---> " + text);
}

std::string LocalNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct TSendArguments {
  std::string local;   // the local file or mask, as a path
  std::string remote;  // the remote file (single) or directory (wildcard), as written
};

TSendArguments SendArguments(const TStatementCall& call) {
  const auto [first, second] = runner::SplitTwoArgs(call.argument);
  TSendArguments args{runner::MakeLocalPath(first, call.runner.CurrentLocalDir), second};
  if (args.remote.empty() && !IsWildcard(args.local)) args.remote = LocalNamePart(args.local);
  return args;
}

// Deletes the source of a confirmed upload; false (with Success false and a line) when it stays.
bool DeleteLocalSource(runner::TScriptOltavo& runner, const std::string& path) {
  std::error_code ec;
  if (fs::remove(path, ec) && !ec) return true;
  runner.Success = false;
  Line(runner, TranscriptKind::trAlways, runner::DateStamp() + ": UNABLE TO DELETE SOURCE: " + path);
  return false;
}

void SendSingle(const TStatementCall& call, const TSendArguments& args, const char* verb, bool append,
                TAfterUpload after) {
  const std::string remote = ForcedRemote(Ftp(call), args.remote);
  Line(call.runner, TranscriptKind::trExecution,
       runner::DateStamp() + ": " + verb + " " + args.local + " to " + remote);
  const engine::TFtpOutcome outcome = GuardedUpload(call, args.local, remote, append);
  if (!outcome.Ok) {
    ReportFailure(call.runner, "Error during " + Keyword(call) + ": " + args.local + " to " + remote + ": ", outcome);
    return;
  }
  if (after == TAfterUpload::DeleteSource) DeleteLocalSource(call.runner, args.local);
}

// Every local file matching the mask goes to the remote directory (the current one when
// empty); a failed file is named and the next one follows.
void SendMatchingFiles(const TStatementCall& call, const TSendArguments& args, const char* verb, bool append,
                       TAfterUpload after) {
  runner::TScriptOltavo& runner = call.runner;
  TFtpConnection& ftp = Ftp(call);
  std::string remoteDir = args.remote;
  if (remoteDir.size() > 1 && remoteDir.back() == '/') remoteDir.pop_back();
  Line(runner, TranscriptKind::trExecution, runner::DateStamp() + ": " + verb + " " + args.local + " to " + remoteDir);

  const auto [dir, mask] = SplitLocalMask(args.local);
  const auto names = LocalMatchingFiles(dir, mask);
  if (!names) {
    runner.Success = false;
    Line(runner, TranscriptKind::trAlways, "Error: Unable to read the local directory " + dir);
    return;
  }
  runner.Success = true;  // a mask that matches nothing is not a failure
  bool failed = false;
  for (const std::string& name : *names) {
    if (runner.PumpMessages()) break;
    std::string remote = ForcedName(ftp, name);
    if (!remoteDir.empty()) remote = remoteDir + (remoteDir.back() == '/' ? "" : "/") + remote;
    runner.WriteTranscript(TranscriptKind::trExecution,
                           "                       Processing:  " + name + " to " + remote);
    const std::string path = LocalJoin(dir, name);
    const engine::TFtpOutcome outcome = GuardedUpload(call, path, remote, append);
    if (!outcome.Ok) {
      failed = true;
      runner.WriteTranscript(TranscriptKind::trAlways, "                       Failed:  " + name + " to " + remote);
      runner.WriteTranscript(TranscriptKind::trAlways, "                 Fail message:  " + OutcomeMessage(outcome));
      continue;
    }
    if (after == TAfterUpload::DeleteSource && !DeleteLocalSource(runner, path)) failed = true;
  }
  runner.Success = !failed && runner.Success;
}

void Send(const TStatementCall& call, const char* verb, bool append, TAfterUpload after) {
  if (!RequireConnection(call)) return;
  const TSendArguments args = SendArguments(call);
  if (IsWildcard(args.local)) {
    SendMatchingFiles(call, args, verb, append, after);
  } else {
    SendSingle(call, args, verb, append, after);
  }
}

void SEND(const TStatementCall& call) { Send(call, "Sending", false, TAfterUpload::Keep); }
void MOVETOSERVER(const TStatementCall& call) { Send(call, "Moving", false, TAfterUpload::DeleteSource); }
void APPEND_SEND(const TStatementCall& call) { Send(call, "Sending", true, TAfterUpload::Keep); }

// Continues the remote copy from its size. A complete copy is left alone; a missing or empty
// one gets the whole file.
void RESUME_SEND(const TStatementCall& call) {
  if (!RequireConnection(call)) return;
  runner::TScriptOltavo& runner = call.runner;
  TFtpConnection& ftp = Ftp(call);
  const TSendArguments args = SendArguments(call);
  if (args.remote.empty()) {
    runner.Success = false;
    Line(runner, TranscriptKind::trAlways, "Error during " + Keyword(call) + ": " + args.local + ": one file is needed");
    return;
  }
  const std::string remote = ForcedRemote(ftp, args.remote);
  support::TDateTime now = support::NowLocal();
  now.Year = support::NormalizeYear(now.Year);
  Line(runner, TranscriptKind::trExecution, support::DateTimeText(now) + ": Sending " + args.local + " to " + remote);

  // The size comes from a listing of the directory the file is in.
  const TRemoteDirScope scope(call, remote);
  if (!scope.Ok()) return;
  const std::optional<std::int64_t> present = RemoteFileSize(ftp, scope.Name());
  const std::int64_t offset = present && *present >= 1 ? *present : 0;
  if (offset > 0 && offset == runner::LocalFileSize(args.local)) {
    runner.Success = true;
    Line(runner, TranscriptKind::trExecution,
         "Nothing to do: " + remote + " is complete on the server (" + std::to_string(offset) + " bytes)");
    return;
  }
  const engine::TFtpOutcome outcome = GuardedUpload(call, args.local, scope.Name(), false, true, offset);
  if (!outcome.Ok)
    ReportFailure(runner, "Error during " + Keyword(call) + ": " + args.local + " to " + remote + ": ", outcome);
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::SEND, .run = SEND},
    {.keyword = TKeyword::MOVETOSERVER, .run = MOVETOSERVER, .skipsSeparator = true},
    {.keyword = TKeyword::RESUME_SEND, .run = RESUME_SEND},
    {.keyword = TKeyword::APPEND_SEND, .run = APPEND_SEND},
};

}  // namespace

std::span<const TStatementRow> SendStatements() { return kRows; }

}  // namespace runner_commands
