// The numbered transfers: INCREMENTAL-GET and INCREMENTAL-SEND store each file under the
// first free name base.N of its target folder (numbered_names.h), so they never overwrite.
// The name is generated once per file, right before its transfer; when the target folder
// cannot be read no name is guessed and nothing is written. A wildcard lists the remote
// folder once in full and matches the mask here. LastFileName holds the local name of the
// last file INCREMENTAL-GET stored.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_info.h"
#include "engine/ftp_paths.h"
#include "runner/commands/conditional_family.h"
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

std::string ErrorPrefix(const TStatementCall& call) {
  return "Error during " + std::string(support::KeywordName(call.row)) + ": ";
}

std::string WithoutTrailingSlash(std::string path) {
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Downloads `remote` to the next free numbered name of local `base`; false after a failure,
// already reported.
bool GetNumbered(const TStatementCall& call, const std::string& remote, const std::string& base, std::int64_t size) {
  const std::optional<std::string> target = GenerateLocalName(call.runner, base);
  if (!target) return false;
  const engine::TFtpOutcome got = GuardedDownload(call, remote, *target, size);
  if (!got.Ok) {
    ReportFailure(call.runner, ErrorPrefix(call) + remote + ": ", got);
    return false;
  }
  call.runner.Vars().SetVar("LastFileName", *target);
  return true;
}

// Uploads local `path` to the next free numbered name of remote `base`; false after a
// failure, already reported.
bool SendNumbered(const TStatementCall& call, const std::string& path, const std::string& base) {
  const std::optional<std::string> target = GenerateRemoteName(call, base);
  if (!target) return false;
  const engine::TFtpOutcome sent = GuardedUpload(call, path, *target);
  if (!sent.Ok) {
    ReportFailure(call.runner, ErrorPrefix(call) + path + " to " + *target + ": ", sent);
    return false;
  }
  return true;
}

void GetMatching(const TStatementCall& call, const std::string& first, const std::string& second) {
  runner::TScriptOltavo& runner = call.runner;
  const std::string dir = WithoutTrailingSlash(
      second.empty() ? runner.CurrentLocalDir : runner::MakeLocalPath(second, runner.CurrentLocalDir));
  runner.WriteTranscript(TranscriptKind::trExecution,
                         "   ---> " + runner::DateStamp() + ": Retrieving " + first + " to " + dir);
  const TRemoteDirScope remoteDir(call, first);
  if (!remoteDir.Ok()) return;
  engine::TZrNMFTP& ftp = Ftp(call).FTP;
  const engine::TFtpOutcome listed = ftp.ListDirectory("");
  if (!listed.Ok) {
    ReportFailure(runner, ErrorPrefix(call) + "Unable to list the remote directory, nothing retrieved: ", listed);
    return;
  }
  // A copy: each download may list again and replace Files.
  std::vector<engine::MFtpFileInfo> entries;
  for (int i = 0; i < ftp.Files.Count(); ++i)
    if (MatchesMask(ftp.Files.Item(i).FileName, remoteDir.Name())) entries.push_back(ftp.Files.Item(i));
  bool failed = false;
  for (const engine::MFtpFileInfo& entry : entries) {
    const std::optional<std::string> name = LocalNameOf(entry.FileName);
    if (!name) {
      WriteFailure(runner, ErrorPrefix(call) + ShownName(entry.FileName) + " is not a safe local file name, skipped");
      failed = true;
      continue;
    }
    if (!GetNumbered(call, entry.FileName, LocalJoin(dir, *name), ListedSize(entry).value_or(0))) failed = true;
  }
  runner.Success = !failed;
}

void GetSingle(const TStatementCall& call, const std::string& first, const std::string& second) {
  runner::TScriptOltavo& runner = call.runner;
  const std::string namePart = RemoteNamePart(first);
  std::string local = runner::MakeLocalPath(second.empty() ? namePart : second, runner.CurrentLocalDir);
  // A folder as the target keeps the remote name inside it (never "folder.1").
  const bool intoFolder = !second.empty() && (second.back() == '/' || std::filesystem::is_directory(local));
  if (intoFolder) local = LocalJoin(WithoutTrailingSlash(local), namePart);
  runner.WriteTranscript(TranscriptKind::trExecution,
                         "   ---> " + runner::DateStamp() + ": Retrieving " + first + " to " + local);
  if ((second.empty() || intoFolder) && !LocalNameOf(namePart)) {
    WriteFailure(runner, ErrorPrefix(call) + "\"" + first + "\" names no file");
    return;
  }
  const TRemoteDirScope remoteDir(call, first);
  if (!remoteDir.Ok()) return;
  const std::optional<std::int64_t> size = RemoteFileSize(Ftp(call), remoteDir.Name());
  runner.Success = GetNumbered(call, remoteDir.Name(), local, size.value_or(0));
}

void IncrementalGet(const TStatementCall& call) {
  if (!RequireConnection(call)) return;
  const auto [first, second] = runner::SplitTwoArgs(call.argument);
  if (IsWildcard(first)) {
    GetMatching(call, first, second);
  } else {
    GetSingle(call, first, second);
  }
}

void SendMatching(const TStatementCall& call, const std::string& local, const std::string& second) {
  runner::TScriptOltavo& runner = call.runner;
  runner.WriteTranscript(TranscriptKind::trExecution,
                         "   ---> " + runner::DateStamp() + ": Sending " + local + " to " + second);
  const std::string target = WithoutTrailingSlash(second);
  const auto [dir, mask] = SplitLocalMask(local);
  const auto names = LocalMatchingFiles(dir, mask);
  if (!names) {
    WriteFailure(runner, "Error: Unable to read the local directory " + dir);
    return;
  }
  TFtpConnection& ftp = Ftp(call);
  bool failed = false;
  for (const std::string& name : *names) {
    if (runner.PumpMessages()) break;
    const std::string base = (target.empty() ? "" : engine::AddSlash(target, true)) + ForcedName(ftp, name);
    runner.WriteTranscript(TranscriptKind::trExecution, "                       Processing:  " + name + " to " + base);
    if (!SendNumbered(call, LocalJoin(dir, name), base)) failed = true;
  }
  runner.Success = !failed;
}

void SendSingle(const TStatementCall& call, const std::string& local, const std::string& second) {
  runner::TScriptOltavo& runner = call.runner;
  runner.WriteTranscript(TranscriptKind::trExecution,
                         "   ---> " + runner::DateStamp() + ": Sending " + local + " to " + second);
  // No remote name, or a folder written with its "/": the local name is the base.
  const std::string base = second.empty() || second.back() == '/' ? second + SplitLocalMask(local).mask : second;
  runner.Success = SendNumbered(call, local, base);
}

void IncrementalSend(const TStatementCall& call) {
  if (!RequireConnection(call)) return;
  const auto [first, second] = runner::SplitTwoArgs(call.argument);
  const std::string local = runner::MakeLocalPath(first, call.runner.CurrentLocalDir);
  if (IsWildcard(local)) {
    SendMatching(call, local, second);
  } else {
    SendSingle(call, local, second);
  }
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::INCREMENTAL_GET, .run = IncrementalGet},
    {.keyword = TKeyword::INCREMENTAL_SEND, .run = IncrementalSend},
};

}  // namespace

std::span<const TStatementRow> IncrementalStatements() { return kRows; }

}  // namespace runner_commands
