// The conditional uploads: SENDIFNEWER, SENDIFOLDER and SENDIFNEW (local files without a
// remote copy). The remote folder is listed once, in full, and each local file's entry is
// looked up here ignoring case; its listing time moved by the host time-zone offset is
// compared with the local modification time as numbers (file_times.h). A folder that cannot
// be entered or listed fails the command before anything is sent: an upload decided without
// the remote times could replace a newer file.
#include <optional>
#include <string>
#include <vector>

#include "engine/file_info.h"
#include "engine/ftp_paths.h"
#include "runner/commands/conditional_family.h"
#include "runner/commands/file_times.h"
#include "runner/commands/file_transfer.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "runner/core/transcript.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

constexpr long long kDay = 86400;

// The remote time P a local file is compared with, nullopt when the server has no copy. An
// entry whose date cannot be read counts as a year old for NEWER (recent local changes go
// up) and as now for OLDER, with a line.
std::optional<long long> RemoteTime(runner::TScriptOltavo& runner, TCopyIf kind, const engine::TMFtpFileInfoList& files,
                                    const std::string& name, long long tzSeconds) {
  const int at = files.IndexOfName(name);
  if (at < 0) return std::nullopt;
  const engine::MFtpFileInfo& entry = files.Item(at);
  // A machine listing's time is exact and already local: the host's offset is not added.
  if (const std::optional<long long> listed = ListingSeconds(entry.DateTime))
    return *listed + (entry.ExactTime ? 0 : tzSeconds);
  if (kind == TCopyIf::New) return 0;  // only the presence counts
  const bool newer = kind == TCopyIf::Newer;
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> The date of " + entry.FileName + " cannot be read; taken as " +
                                                          (newer ? "a year ago" : "now"));
  return newer ? NowSeconds() - 365 * kDay : NowSeconds();
}

void SendIf(const TStatementCall& call, TCopyIf kind) {
  runner::TScriptOltavo& runner = call.runner;
  if (!RequireConnection(call)) return;
  const auto [first, second] = runner::SplitTwoArgs(call.argument);
  std::string target = second;
  runner.WriteTranscript(TranscriptKind::trExecution,
                         "   ---> " + runner::DateStamp() + ": Sending " + Label(kind) + " " + first + " to " + target);
  // A folder written with "/" is entered for the command; a bare name is not: the files go
  // to the current remote folder (scripts rely on that).
  const bool enter = target.find('/') != std::string::npos;
  const TRemoteDirScope remoteDir(call, enter ? engine::AddSlash(target, true) : std::string());
  if (!remoteDir.Ok()) return;
  if (target.size() > 1 && target.back() == '/') target.pop_back();

  const auto [dir, mask] = SplitLocalMask(runner::MakeLocalPath(first, runner.CurrentLocalDir));
  const auto names = LocalMatchingFiles(dir, mask);
  if (!names) {
    WriteFailure(runner, "Error: Unable to read the local directory " + dir);
    return;
  }
  TFtpConnection& ftp = Ftp(call);
  const engine::TFtpOutcome listed = ftp.FTP.ListDirectory("");
  if (!listed.Ok) {
    ReportFailure(runner, "Error: Unable to list the remote directory, nothing sent: ", listed);
    return;
  }
  // A copy: an upload may list again and replace Files.
  engine::TMFtpFileInfoList remote;
  remote.Assign(ftp.FTP.Files);
  const long long tzSeconds = static_cast<long long>(ftp.HostTimeZoneHours) * 3600;
  const std::string keyword = std::string(support::KeywordName(call.row));
  bool failed = false;
  for (const std::string& name : *names) {
    if (runner.PumpMessages()) break;
    const std::string path = LocalJoin(dir, name);
    const std::optional<long long> local = LocalSeconds(path, true);
    const std::optional<long long> present = RemoteTime(runner, kind, remote, name, tzSeconds);
    if (!local || !ShouldCopy(kind, *local, present)) {
      runner.WriteTranscript(TranscriptKind::trExecution, "                       Skipped:  " + name);
      continue;
    }
    const std::string remoteName = ForcedName(ftp, name);
    const std::string shown = target.empty() ? remoteName : engine::AddSlash(target, true) + remoteName;
    runner.WriteTranscript(TranscriptKind::trExecution,
                           "                       Processing " + Label(kind) + ":  " + name + " to " + shown);
    const engine::TFtpOutcome sent = GuardedUpload(call, path, remoteName);
    if (!sent.Ok) {
      ReportFailure(runner, "Error during " + keyword + ": " + name + " to " + shown + ": ", sent);
      failed = true;
    }
  }
  runner.Success = !failed;
}

void SendIfNewer(const TStatementCall& call) { SendIf(call, TCopyIf::Newer); }
void SendIfOlder(const TStatementCall& call) { SendIf(call, TCopyIf::Older); }
void SendIfNew(const TStatementCall& call) { SendIf(call, TCopyIf::New); }

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::SENDIFNEWER, .run = SendIfNewer},
    {.keyword = TKeyword::SENDIFOLDER, .run = SendIfOlder},
    {.keyword = TKeyword::SENDIFNEW, .run = SendIfNew},
};

}  // namespace

std::span<const TStatementRow> ConditionalSendStatements() { return kRows; }

}  // namespace runner_commands
