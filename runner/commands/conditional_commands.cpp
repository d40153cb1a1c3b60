// The conditional transfers by time stamp or a missing local copy (GETIFNEWER, GETIFOLDER,
// GETIFNEW) and the statements of the numbered-name generators (GENERATELOCALNAME,
// GENERATEREMOTENAME). Times are compared as numbers (file_times.h): the remote entry's
// listing time moved by the run's host time-zone offset against the local file's
// modification time. The listing is one full listing matched here.
#include <optional>
#include <string>
#include <vector>

#include "engine/file_info.h"
#include "runner/commands/conditional_family.h"
#include "runner/commands/file_times.h"
#include "runner/commands/file_transfer.h"
#include "runner/commands/numbered_names.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "runner/core/transcript.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

void GenerateLocalNameStatement(const TStatementCall& call) {
  runner::TScriptOltavo& runner = call.runner;
  const auto [variable, base] = runner::SplitTwoArgs(call.argument);
  const std::string path = runner::MakeLocalPath(base, runner.CurrentLocalDir);
  const bool before = runner.Success;
  const std::optional<std::string> name = GenerateLocalName(runner, path);
  // Success is left as it was unless the folder could not be read.
  if (name) {
    runner.Success = before;
    runner.Vars().SetVar(variable, *name);
  }
}

void GenerateRemoteNameStatement(const TStatementCall& call) {
  const auto [variable, base] = runner::SplitTwoArgs(call.argument);
  if (!RequireConnection(call)) {
    call.runner.Vars().SetVar(variable, base);
    return;
  }
  const std::optional<std::string> name = GenerateRemoteName(call, base);
  call.runner.Success = name.has_value();
  if (name) call.runner.Vars().SetVar(variable, *name);
}

// ---- GETIFNEWER, GETIFOLDER, GETIFNEW ----

// Whether to fetch one entry; writes the line for a remote date it could not read. An
// unknown remote date counts as "now": newer than the local copy, never older.
bool ShouldFetch(runner::TScriptOltavo& runner, TCopyIf kind, const engine::MFtpFileInfo& entry,
                 std::optional<long long> local, long long tzSeconds) {
  const std::optional<long long> remote = ListingSeconds(entry.DateTime);
  if (!remote && kind != TCopyIf::New && (local || kind == TCopyIf::Newer))
    runner.WriteTranscript(TranscriptKind::trExecution,
                           "   ---> The date of " + entry.FileName +
                               (local ? " cannot be read; taken as now" : " cannot be read; no local copy, fetched"));
  // A machine listing's time is exact and already local: the host's offset is not added.
  return ShouldCopy(kind, remote ? *remote + (entry.ExactTime ? 0 : tzSeconds) : NowSeconds(), local);
}

void GetIf(const TStatementCall& call, TCopyIf kind) {
  runner::TScriptOltavo& runner = call.runner;
  const auto [first, second] = runner::SplitTwoArgs(call.argument);
  if (!RequireConnection(call)) return;
  // An empty local folder is the current local folder.
  std::string dir = second.empty() ? runner.CurrentLocalDir : runner::MakeLocalPath(second, runner.CurrentLocalDir);
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  runner.WriteTranscript(kind == TCopyIf::Newer ? TranscriptKind::trAlways : TranscriptKind::trExecution,
                         "   ---> " + runner::DateStamp() + ": Retrieving " + Label(kind) + " " + first + " to " + dir);
  const TRemoteDirScope remoteDir(call, first);
  if (!remoteDir.Ok()) return;
  TFtpConnection& ftp = Ftp(call);
  const engine::TFtpOutcome listed = ftp.FTP.ListDirectory("");
  if (!listed.Ok) {
    ReportFailure(runner, "Unable to list the remote directory: ", listed);
    return;
  }
  // The entries are copied: a download may list again and replace Files.
  std::vector<engine::MFtpFileInfo> entries;
  for (int i = 0; i < ftp.FTP.Files.Count(); ++i)
    if (MatchesMask(ftp.FTP.Files.Item(i).FileName, remoteDir.Name())) entries.push_back(ftp.FTP.Files.Item(i));
  const long long tzSeconds = static_cast<long long>(ftp.HostTimeZoneHours) * 3600;
  bool failed = false;
  for (const engine::MFtpFileInfo& entry : entries) {
    const std::optional<std::string> name = LocalNameOf(entry.FileName);
    if (!name) {
      WriteFailure(runner, ShownName(entry.FileName) + " is not a safe local file name, skipped");
      failed = true;
      continue;
    }
    const std::string local = (dir == "/" ? dir : dir + "/") + *name;
    if (!ShouldFetch(runner, kind, entry, LocalSeconds(local), tzSeconds)) {
      runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Skipped: " + entry.FileName);
      continue;
    }
    if (kind == TCopyIf::New)
      runner.WriteTranscript(TranscriptKind::trExecution,
                             "            > " + runner::DateStamp() + ": Retrieving NEW " + local);
    runner.Success = true;
    const engine::TFtpOutcome got = GuardedDownload(call, entry.FileName, local, ListedSize(entry).value_or(0));
    if (!got.Ok) {
      ReportFailure(runner, "Error during GET: " + entry.FileName + ": ", got);
      failed = true;
    }
  }
  runner.Success = !failed;
}

void GetIfNewer(const TStatementCall& call) { GetIf(call, TCopyIf::Newer); }
void GetIfOlder(const TStatementCall& call) { GetIf(call, TCopyIf::Older); }
void GetIfNew(const TStatementCall& call) { GetIf(call, TCopyIf::New); }

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::GETIFNEWER, .run = GetIfNewer},
    {.keyword = TKeyword::GETIFNEW, .run = GetIfNew},
    {.keyword = TKeyword::GETIFOLDER, .run = GetIfOlder},
    {.keyword = TKeyword::GENERATELOCALNAME, .run = GenerateLocalNameStatement},
    {.keyword = TKeyword::GENERATEREMOTENAME, .run = GenerateRemoteNameStatement},
};

}  // namespace

std::span<const TStatementRow> ConditionalStatements() { return kRows; }

}  // namespace runner_commands
