// Downloads: GET, MOVETOLOCAL, RESUME-GET and APPEND-GET, single files and wildcards. The
// engine downloads into a temporary file renamed into place once complete, so a failed GET
// leaves the local target as it was. A wildcard lists the remote directory once and matches
// the mask here (servers differ on "LIST mask"); each failed or unsafe name gets its own line
// and makes Success false. MOVETOLOCAL deletes a remote file only after a confirmed download.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/file_info.h"
#include "runner/commands/file_transfer.h"
#include "runner/commands/ftp_family.h"
#include "runner/commands/transfer_checks.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "runner/core/transcript.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

// APPEND-GET adds the whole remote file after the local one (the engine's "Append" answer to
// the resume question); a missing local file is simply downloaded.
enum class TGetKind { Get, Move, Append };

std::string ErrorPrefix(TGetKind kind) {
  switch (kind) {
    case TGetKind::Get:
    case TGetKind::Move: return "Error during GET: ";
    case TGetKind::Append: return "Error during Append-GET: ";
  }
  return {};
}

// The size of exactly this local file (no mask reading of "*" or "?"); nullopt when absent.
std::optional<std::int64_t> ExactLocalSize(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return static_cast<std::int64_t>(size);
}

// What the engine tells besides the outcome while a resumed download runs: the local copy
// was already complete, or the server cannot resume (the engine then skips the transfer).
class TResumeInfo {
 public:
  explicit TResumeInfo(engine::TZrNMFTP& ftp) : ftp_(ftp) {
    slot_ = ftp_.AddInfoListener([this](engine::TMFtp&, engine::FtpInfo info, const std::string&) {
      if (info == engine::FtpInfo::infoNothingToDo) nothingToDo = true;
      if (info == engine::FtpInfo::infoCannotResume) cannotResume = true;
    });
  }
  ~TResumeInfo() { ftp_.RemoveInfoListener(slot_); }
  TResumeInfo(const TResumeInfo&) = delete;
  TResumeInfo& operator=(const TResumeInfo&) = delete;

  bool nothingToDo = false;
  bool cannotResume = false;

 private:
  engine::TZrNMFTP& ftp_;
  int slot_ = -1;
};

// MOVETOLOCAL's delete follows a download the engine confirmed, and only when the local copy
// has the listed size (binary mode: ASCII may change line ends, so sizes differ there).
bool DeleteMovedSource(const TStatementCall& call, const std::string& remote, const std::string& local,
                       std::optional<std::int64_t> listed) {
  TFtpConnection& ftp = Ftp(call);
  const std::string prefix = ErrorPrefix(TGetKind::Move);
  if (listed && ftp.TransferBinary) {
    const std::int64_t got = ExactLocalSize(local).value_or(-1);
    if (got != *listed) {
      WriteFailure(call.runner, prefix + remote + ": the local copy has " + std::to_string(got) +
                                  " bytes, the server listed " + std::to_string(*listed) +
                                  "; the remote file is kept");
      return false;
    }
  }
  const engine::TFtpOutcome deleted = ftp.FTP.DeleteFile(remote);
  if (deleted.Ok) return true;
  ReportFailure(call.runner, prefix + "Unable to delete " + remote + " on the server: ", deleted);
  return false;
}

// One file of a GET, MOVETOLOCAL or APPEND-GET; false after a failure, already reported.
bool GetOne(const TStatementCall& call, TGetKind kind, const std::string& remote, const std::string& local,
            std::optional<std::int64_t> listed) {
  const engine::TFtpOutcome outcome =
      GuardedDownload(call, remote, local, listed.value_or(0), kind == TGetKind::Append);
  if (!outcome.Ok) {
    ReportFailure(call.runner, ErrorPrefix(kind) + remote + ": ", outcome);
    return false;
  }
  return kind != TGetKind::Move || DeleteMovedSource(call, remote, local, listed);
}

struct TRemoteFile {
  std::string name;
  std::optional<std::int64_t> size;
};

// The files (not directories) of the current remote directory matching `mask`, from one full
// listing; nullopt when the listing failed (reported).
std::optional<std::vector<TRemoteFile>> MatchingFiles(const TStatementCall& call, TGetKind kind,
                                                      const std::string& mask) {
  engine::TZrNMFTP& ftp = Ftp(call).FTP;
  const engine::TFtpOutcome listed = ftp.ListDirectory("");
  if (!listed.Ok) {
    ReportFailure(call.runner, ErrorPrefix(kind) + "Unable to list the remote directory: ", listed);
    return std::nullopt;
  }
  std::vector<TRemoteFile> files;
  for (int i = 0; i < ftp.Files.Count(); ++i) {
    const engine::MFtpFileInfo& entry = ftp.Files.Item(i);
    if (MatchesMask(entry.FileName, mask)) files.push_back({entry.FileName, ListedSize(entry)});
  }
  return files;
}

void GetMatching(const TStatementCall& call, TGetKind kind, const std::string& first, const std::string& second) {
  runner::TScriptOltavo& runner = call.runner;
  std::string dir = second.empty() ? runner.CurrentLocalDir : runner::MakeLocalPath(second, runner.CurrentLocalDir);
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  runner.WriteTranscript(TranscriptKind::trExecution,
                         "   ---> " + runner::DateStamp() + ": Retrieving " + first + " to " + dir);
  const TRemoteDirScope remoteDir(call, first);
  if (!remoteDir.Ok()) return;
  const auto files = MatchingFiles(call, kind, remoteDir.Name());
  if (!files) return;
  if (files->empty()) {
    runner.Success = true;
    runner.WriteTranscript(TranscriptKind::trExecution, "   ---> No remote file matches " + remoteDir.Name());
    return;
  }
  bool failed = false;
  for (const TRemoteFile& file : *files) {
    const std::optional<std::string> name = LocalNameOf(file.name);
    if (!name) {
      WriteFailure(runner, ErrorPrefix(kind) + ShownName(file.name) + " is not a safe local file name, skipped");
      failed = true;
      continue;
    }
    const std::string local = (dir == "/" ? dir : dir + "/") + *name;
    if (!GetOne(call, kind, file.name, local, file.size)) failed = true;
  }
  runner.Success = !failed;
}

void GetSingle(const TStatementCall& call, TGetKind kind, const std::string& first, const std::string& second) {
  runner::TScriptOltavo& runner = call.runner;
  const std::string namePart = RemoteNamePart(first);
  const std::string local = runner::MakeLocalPath(second.empty() ? namePart : second, runner.CurrentLocalDir);
  runner.WriteTranscript(TranscriptKind::trExecution,
                         "   ---> " + runner::DateStamp() + ": Retrieving " + first + " to " + local);
  if (second.empty() && !LocalNameOf(namePart)) {
    WriteFailure(runner, ErrorPrefix(kind) + "\"" + first + "\" names no file");
    return;
  }
  const TRemoteDirScope remoteDir(call, first);
  if (!remoteDir.Ok()) return;
  TFtpConnection& ftp = Ftp(call);
  WriteModeLine(runner, ftp);
  const std::optional<std::int64_t> size = RemoteFileSize(ftp, remoteDir.Name());
  runner.Success = GetOne(call, kind, remoteDir.Name(), local, size);
}

void RunGet(const TStatementCall& call, TGetKind kind) {
  if (!RequireConnection(call)) return;
  const auto [first, second] = runner::SplitTwoArgs(call.argument);
  if (IsWildcard(first)) {
    GetMatching(call, kind, first, second);
  } else {
    GetSingle(call, kind, first, second);
  }
}

void Get(const TStatementCall& call) { RunGet(call, TGetKind::Get); }
void MoveToLocal(const TStatementCall& call) { RunGet(call, TGetKind::Move); }
void AppendGet(const TStatementCall& call) { RunGet(call, TGetKind::Append); }

// RESUME-GET continues the local file from its size. A local copy that is already complete
// is a success with nothing transferred; a server that cannot resume is a failure (the engine
// skips the transfer rather than overwrite what is there).
void ResumeGet(const TStatementCall& call) {
  runner::TScriptOltavo& runner = call.runner;
  const auto [first, second] = runner::SplitTwoArgs(call.argument);
  const std::string local =
      runner::MakeLocalPath(second.empty() ? RemoteNamePart(first) : second, runner.CurrentLocalDir);
  runner.WriteTranscript(TranscriptKind::trExecution,
                         "   ---> " + runner::DateStamp() + ": Retrieving " + first + " to " + local);
  if (!RequireConnection(call)) return;
  const TRemoteDirScope remoteDir(call, first);
  if (!remoteDir.Ok()) return;
  const std::string& name = remoteDir.Name();
  TFtpConnection& ftp = Ftp(call);
  const std::optional<std::int64_t> size = RemoteFileSize(ftp, name);

  const TTransferScope scope(ftp);
  TResumeInfo told(ftp.FTP);  // not const: its listener writes to it
  ftp.FTP.CurrentFileSize = size.value_or(0);
  ftp.ArmTransferTimeout(runner.TransferTimeout);
  SetTransferMode(ftp);
  WriteModeLine(runner, ftp);
  const std::int64_t present = ExactLocalSize(local).value_or(-1);
  ftp.ResumeOffset = present > 0 ? present : 0;
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Retrieve resuming at " + std::to_string(present));
  ftp.AnswerResume = true;
  const engine::TFtpOutcome outcome = ftp.FTP.DownloadFile(name, local);
  const bool skipped = told.cannotResume && !ftp.FTP.CanResume();
  const bool sizeDiffers = size && ftp.TransferBinary && ExactLocalSize(local).value_or(-1) != *size;
  if (!outcome.Ok || !runner.Success || skipped || sizeDiffers) {
    WriteFailure(runner, runner::DateStamp() + ": FAILED Retrieving " + name + " to " + local);
    return;
  }
  ftp.DisarmTransferTimeout();  // a server may take long to hash a large file
  if (const engine::TFtpOutcome checked = CheckTransfer(call, outcome, local, name, false, false); !checked.Ok) {
    WriteFailure(runner, runner::DateStamp() + ": FAILED Retrieving " + name + " to " + local + ": " + checked.Text);
    return;
  }
  if (told.nothingToDo)
    runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Nothing to do: " + local + " is already complete");
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::GET, .run = Get},
    {.keyword = TKeyword::MOVETOLOCAL, .run = MoveToLocal, .skipsSeparator = true},
    {.keyword = TKeyword::RESUME_GET, .run = ResumeGet},
    {.keyword = TKeyword::APPEND_GET, .run = AppendGet},
};

}  // namespace

std::span<const TStatementRow> GetStatements() { return kRows; }

}  // namespace runner_commands
