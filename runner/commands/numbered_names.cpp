/*
 * Chooses the next unused name base.N by reading every name in the base's folder and handing them
 * to FirstFreeNumber, which collects the numbers already taken and returns the lowest free one.
 * Locally the folder is read with std::filesystem and names are compared exactly; remotely the
 * folder is entered through TRemoteDirScope, listed over FTP, and compared ignoring case. A
 * success stores the number in LastFileNumber and returns the full name; a failure writes an error
 * line and returns nullopt.
 */
#include "runner/commands/numbered_names.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "runner/commands/file_transfer.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/transcript.h"
#include "support/text.h"

namespace runner_commands {

using runner::TranscriptKind;

namespace {

// The first n >= 1 for which `base`.n is not among `names` (compared ignoring ASCII case
// when `foldCase`), or nullopt when all are taken. Only an exact "base.N" with N written
// without a leading zero counts ("base.x.1" and "base.01" do not).
std::optional<long long> FirstFreeNumber(const std::vector<std::string>& names, const std::string& base,
                                         bool foldCase) {
  if (base.empty()) return std::nullopt;
  const auto same = [&](const std::string& a, const std::string& b) {
    return foldCase ? support::SameText(a, b) : a == b;
  };
  std::set<long long> taken;
  for (const std::string& name : names) {
    // Requires at least one character after «base.», which also makes digits[0] below valid.
    if (name.size() <= base.size() + 1 || name[base.size()] != '.') continue;
    if (!same(name.substr(0, base.size()), base)) continue;
    const std::string digits = name.substr(base.size() + 1);
    // At most 8 digits keeps stoll from overflowing and matches the 99999999 limit below. Example:
    // names log.1, log.01, log.3 and LOG.2 with base log give taken {1, 3} and n = 2; with
    // foldCase, LOG.2 also counts and n = 4.
    if (digits.size() > 8 || digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    taken.insert(std::stoll(digits));
  }
  for (long long n = 1; n <= 99999999; ++n)
    if (!taken.contains(n)) return n;
  return std::nullopt;
}

void StoreNumber(runner::TScriptOltavo& runner, long long n) {
  std::string error;
  // When the numeric assignment is refused, the number is stored as text instead.
  if (!runner.Vars().SetNumVar("LastFileNumber", static_cast<double>(n), error))
    runner.Vars().SetVar("LastFileNumber", std::to_string(n));
}

}  // namespace

std::optional<std::string> GenerateLocalName(runner::TScriptOltavo& runner, const std::string& base) {
  const std::filesystem::path path(base);
  // Example: «/data/out/log» lists /data/out and looks for log.N; a bare «log» lists the working
  // folder.
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads stop the loop at the first error instead of throwing, so a partly
  // read folder is reported rather than used.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  if (ec) {
    WriteFailure(runner, "Unable to read the local folder " + folder + ": " + ec.message());
    return std::nullopt;
  }
  const std::optional<long long> n = FirstFreeNumber(names, path.filename().string(), false);
  if (!n) {
    WriteFailure(runner, "No free numbered name for " + base);
    return std::nullopt;
  }
  const std::string result = base + "." + std::to_string(*n);
  StoreNumber(runner, *n);
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Generated Local name \"" + result + "\"");
  return result;
}

std::optional<std::string> GenerateRemoteName(const TStatementCall& call, const std::string& base) {
  TFtpConnection& ftp = Ftp(call);
  const std::string forced = ForcedRemote(ftp, base);
  std::string result;
  // Success tells afterwards whether the way back out of the base's folder worked: a later
  // upload by a relative name must not land in the wrong folder.
  call.runner.Success = true;
  {
    const TRemoteDirScope folder(call, forced);
    if (!folder.Ok()) return std::nullopt;
    const engine::TFtpOutcome listed = ftp.FTP.ListDirectory("");
    if (!listed.Ok) {
      ReportFailure(call.runner, "Unable to list the remote directory for a numbered name: ", listed);
      return std::nullopt;
    }
    std::vector<std::string> names;
    // Folders are counted too, so a folder named base.N also takes its number.
    for (int i = 0; i < ftp.FTP.Files.Count(); ++i) names.push_back(ftp.FTP.Files.Item(i).FileName);
    for (int i = 0; i < ftp.FTP.Directories.Count(); ++i) names.push_back(ftp.FTP.Directories.Item(i).FileName);
    const std::optional<long long> n = FirstFreeNumber(names, folder.Name(), true);
    if (!n) {
      WriteFailure(call.runner, "No free numbered name for " + forced);
      return std::nullopt;
    }
    StoreNumber(call.runner, *n);
    result = forced + "." + std::to_string(*n);
  }
  // The scope is left at the closing brace above; a failed return to the previous folder shows
  // here as Success false.
  if (!call.runner.Success) return std::nullopt;
  call.runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Generated Remote name \"" + result + "\"");
  return result;
}

}  // namespace runner_commands
