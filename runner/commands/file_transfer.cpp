/*
 * Runs one download or upload through a shared wrapper that opens the transfer scope, records the
 * size, pushes and reports the mode and arms the time-out before calling the engine. Each outcome
 * then goes through CheckTransfer. A hash-checked binary download that does not append lands under
 * a staging name and is renamed over the target only when the check passes. The remaining helpers
 * build the remote name of an upload and list the local files a mask selects.
 */
#include "runner/commands/file_transfer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "runner/commands/transfer_checks.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/local_files.h"
#include "runner/core/transcript.h"

namespace runner_commands {

namespace {

namespace fs = std::filesystem;

// Runs `transfer` with this transfer's answers, size, mode and guard; the answers are reset
// and the guard disarmed however it ends.
template <class TTransfer>
engine::TFtpOutcome Guarded(const TStatementCall& call, std::int64_t size, bool append, bool resume,
                            std::int64_t resumeOffset, TTransfer transfer) {
  TFtpConnection& ftp = Ftp(call);
  const TTransferScope scope(ftp, append, resume, resumeOffset);
  ftp.FTP.CurrentFileSize = size;
  SetTransferMode(ftp);
  WriteModeLine(call.runner, ftp);
  // Arming sets runner.Success true, so Success found false afterwards can only mean the guard
  // fired during this transfer.
  ftp.ArmTransferTimeout(call.runner.TransferTimeout);
  engine::TFtpOutcome outcome = transfer(ftp.FTP);
  if (outcome.Ok && !call.runner.Success) {
    outcome.Ok = false;
    outcome.Text = "Transfer cancelled: no progress";
  }
  return outcome;
}

// A name beside `target` that nothing uses: ".NAME.hashcheck-PID-N".
std::string StagingName(const std::string& target) {
  // The counter persists across calls and is combined with the process id. The loop keeps trying
  // until no entry of that name exists, and symlink_status makes a dangling link count as taken.
  // For example, "/d/a.txt" gives "/d/.a.txt.hashcheck-1234-1".
  static unsigned counter = 0;
  const fs::path path(target);
  for (;;) {
    const fs::path name = path.parent_path() / ("." + path.filename().string() + ".hashcheck-" +
                                                std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(name, ec))) return name.string();
  }
}

}  // namespace

std::optional<std::int64_t> ListedSize(const engine::MFtpFileInfo& entry) {
  const auto size = engine::SizeValue(entry.Size);
  // Sizes beyond INT64_MAX are rejected before the narrowing cast.
  if (!size || *size > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<std::int64_t>(*size);
}

engine::TFtpOutcome GuardedDownload(const TStatementCall& call, std::string_view remote, std::string_view local,
                                    std::int64_t size, bool append) {
  // With the hash check on, the file lands under a name of its own beside the target and
  // replaces it only when the hashes agree: a file that fails its check never stands under the
  // target's name, and the old file stays as it was.
  const std::string target(local);
  const bool staged = Ftp(call).HashCheck && Ftp(call).TransferBinary && !append;
  const std::string landing = staged ? StagingName(target) : target;
  engine::TFtpOutcome outcome = Guarded(call, size, append, false, 0,
                                        [&](engine::TZrNMFTP& ftp) { return ftp.DownloadFile(remote, landing); });
  // The check reads the landing file, so when staged it is the new file that is hashed, not the
  // old target.
  outcome = CheckTransfer(call, std::move(outcome), landing, remote, false, append);
  // Unstaged, landing is the target itself and is left however the transfer ended.
  if (!staged) return outcome;
  std::error_code ec;
  if (outcome.Ok) {
    fs::rename(landing, target, ec);
    if (ec) {
      outcome.Ok = false;
      outcome.Text = "Cannot put " + target + " in place: " + ec.message();
    }
  }
  // A failed check or failed rename removes the staged file, so the old target stays untouched.
  if (!outcome.Ok) fs::remove(landing, ec);
  return outcome;
}

engine::TFtpOutcome GuardedUpload(const TStatementCall& call, const std::string& local, std::string_view remote,
                                  bool append, bool resume, std::int64_t resumeOffset) {
  // A negative size from LocalFileSize becomes 0 for the progress display.
  const std::int64_t size = std::max<long long>(runner::LocalFileSize(local), 0);
  engine::TFtpOutcome outcome = Guarded(call, size, append, resume, resumeOffset, [&](engine::TZrNMFTP& ftp) {
    if (resumeOffset > 0)
      call.runner.WriteTranscript(runner::TranscriptKind::trExecution,
                                  "   ---> Send resuming at " + std::to_string(resumeOffset));
    return ftp.UploadFile(local, remote);
  });
  return CheckTransfer(call, std::move(outcome), local, remote, true, append);
}

std::string ForcedRemote(const TFtpConnection& ftp, const std::string& remote) {
  const size_t slash = remote.rfind('/');
  if (slash == std::string::npos) return ForcedName(ftp, remote);
  // Only the last component is forced: "dir/sub/File.TXT" keeps "dir/sub/".
  return remote.substr(0, slash + 1) + ForcedName(ftp, remote.substr(slash + 1));
}

TLocalMask SplitLocalMask(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string LocalJoin(const std::string& dir, const std::string& name) {
  // At the root "/" plus "f" gives "/f", not "//f".
  return (dir == "/" ? "" : dir) + "/" + name;
}

std::optional<std::vector<std::string>> LocalMatchingFiles(const std::string& dir, const std::string& mask) {
  std::vector<std::string> names;
  std::error_code ec;
  // An error opening or advancing the iterator ends the loop; the names gathered so far are then
  // discarded at the nullopt return.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeEc;
    // An entry whose type cannot be read is skipped rather than failing the listing.
    if (name.empty() || name[0] == '.' || !it->is_regular_file(typeEc) || typeEc) continue;
    if (MatchesMask(name, mask)) names.push_back(name);
  }
  if (ec) return std::nullopt;
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace runner_commands
