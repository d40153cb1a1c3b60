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

// The remote name an upload gets: case forcing changes the file name, never the directories
// on the way to it.
std::string ForcedRemote(const TFtpConnection& ftp, const std::string& remote) {
  const size_t slash = remote.rfind('/');
  if (slash == std::string::npos) return ForcedName(ftp, remote);
  return remote.substr(0, slash + 1) + ForcedName(ftp, remote.substr(slash + 1));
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

// One upload as every command runs it: the size for the progress display, the mode, the
// transfer guard and the answers of the resume question for this upload only.
engine::TFtpOutcome Upload(const TStatementCall& call, const std::string& local, const std::string& remote,
                           bool append, bool resume = false, std::int64_t resumeOffset = 0) {
  TFtpConnection& ftp = Ftp(call);
  ftp.FTP.CurrentFileSize = std::max<long long>(runner::LocalFileSize(local), 0);
  SetTransferMode(ftp);
  WriteModeLine(call.runner, ftp);
  const TTransferScope answers(ftp, append, resume, resumeOffset);
  ftp.ArmTransferTimeout(call.runner.TransferTimeout);
  if (resumeOffset > 0) Line(call.runner, TranscriptKind::trExecution, "Send resuming at " + std::to_string(resumeOffset));
  return ftp.FTP.UploadFile(local, remote);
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
  const engine::TFtpOutcome outcome = Upload(call, args.local, remote, append);
  if (!outcome.Ok) {
    ReportFailure(call.runner, "Error during " + Keyword(call) + ": " + args.local + " to " + remote + ": ", outcome);
    return;
  }
  if (after == TAfterUpload::DeleteSource) DeleteLocalSource(call.runner, args.local);
}

// The ordinary files of `dir` whose names match `mask`, sorted by name so that a run uploads
// in the same order on every file system. Directories, and hidden files (a leading "."), are
// left out. nullopt when the folder cannot be read.
std::optional<std::vector<std::string>> LocalMatchingFiles(const std::string& dir, const std::string& mask) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeEc;
    if (name.empty() || name[0] == '.' || !it->is_regular_file(typeEc) || typeEc) continue;
    if (MatchesMask(name, mask)) names.push_back(name);
  }
  if (ec) return std::nullopt;
  std::sort(names.begin(), names.end());
  return names;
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

  const size_t slash = args.local.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : args.local.substr(0, slash);
  const std::string mask = args.local.substr(slash + 1);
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
    const std::string path = (dir == "/" ? "" : dir) + "/" + name;
    const engine::TFtpOutcome outcome = Upload(call, path, remote, append);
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
  const engine::TFtpOutcome outcome = Upload(call, args.local, scope.Name(), false, true, offset);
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
