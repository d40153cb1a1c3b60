// Conditional and numbered transfers: GETIFNEWER, GETIFOLDER, GETIFNEW and the name
// generators GENERATELOCALNAME and GENERATEREMOTENAME. Times are compared as numbers of
// seconds of the civil (wall-clock) time: the remote entry's listing time moved by the run's
// host time-zone offset against the local file's modification time in local time. A listing
// date is never compared as text, so years such as 2020 and 2021 order as they should.
// A numbered name is chosen from a full listing of the folder matched here (a server-side
// mask differs between servers); when that listing fails nothing is generated, so a numbered
// copy never overwrites one that exists.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/file_info.h"
#include "engine/listing_dates.h"
#include "runner/commands/conditional_family.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "runner/core/transcript.h"
#include "support/date_time.h"
#include "support/text.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

long long CivilSeconds(const support::TDateTime& t) {
  return support::DaysFromCivil(t.Year, t.Month, t.Day) * 86400LL + t.Hour * 3600LL + t.Minute * 60LL + t.Second;
}

void WriteError(runner::TScriptOltavo& runner, const std::string& text) {
  runner.Success = false;
  runner.WriteTranscript(TranscriptKind::trAlways, "   ---> " + text);
}

// "yyyy-mm-dd[ hh:nn[:ss]]" as the listing parser writes it; nullopt when the text holds
// no date or the parser's own "could not read" date.
std::optional<long long> ListingSeconds(const std::string& text) {
  const std::string trimmed = support::Trim(text);
  if (trimmed.empty() || trimmed == engine::DefaultListingDate()) return std::nullopt;
  const size_t blank = trimmed.find(' ');
  support::TDateTime t;
  if (!support::ParseDate(std::string_view(trimmed).substr(0, blank), t)) return std::nullopt;
  t.Hour = t.Minute = t.Second = 0;
  if (blank != std::string::npos) {
    const std::string clock = support::Trim(std::string_view(trimmed).substr(blank + 1));
    if (!engine::ParseClockTime(clock, t.Hour, t.Minute, t.Second)) return std::nullopt;
  }
  return CivilSeconds(t);
}

// The modification time of the local entry (any kind) in local civil seconds; nullopt when
// nothing is there.
std::optional<long long> LocalSeconds(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  std::tm tm{};
  if (::localtime_r(&st.st_mtime, &tm) == nullptr) return 0;
  const support::TDateTime t{.Year = tm.tm_year + 1900, .Month = tm.tm_mon + 1, .Day = tm.tm_mday,
                             .Hour = tm.tm_hour, .Minute = tm.tm_min, .Second = tm.tm_sec};
  return CivilSeconds(t);
}

// ---- numbered names ----

// The first n >= 1 for which `base`.n is not among `names` (compared ignoring ASCII case
// when `foldCase`: a server may treat names so), or nullopt when all are taken.
std::optional<long long> FirstFreeNumber(const std::vector<std::string>& names, const std::string& base,
                                         bool foldCase) {
  const auto same = [&](const std::string& a, const std::string& b) {
    return foldCase ? support::SameText(a, b) : a == b;
  };
  std::set<long long> taken;
  for (const std::string& name : names) {
    if (name.size() <= base.size() + 1 || name[base.size()] != '.') continue;
    if (!same(name.substr(0, base.size()), base)) continue;
    const std::string digits = name.substr(base.size() + 1);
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
  if (!runner.Vars().SetNumVar("LastFileNumber", static_cast<double>(n), error))
    runner.Vars().SetVar("LastFileNumber", std::to_string(n));
}

// The next free local name for `base` (an absolute path); nullopt with an error line when the
// folder cannot be read.
std::optional<std::string> GenerateLocalName(runner::TScriptOltavo& runner, const std::string& base) {
  const std::filesystem::path path(base);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
  const std::string name = path.filename().string();
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  if (ec) {
    WriteError(runner, "Unable to read the local folder " + folder + ": " + ec.message());
    return std::nullopt;
  }
  const std::optional<long long> n = name.empty() ? std::nullopt : FirstFreeNumber(names, name, false);
  if (!n) {
    WriteError(runner, "No free numbered name for " + base);
    return std::nullopt;
  }
  const std::string result = base + "." + std::to_string(*n);
  StoreNumber(runner, *n);
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Generated Local name \"" + result + "\"");
  return result;
}

// The next free remote name for `base` (case forced first), from a full listing of its
// folder; nullopt with an error line when the listing fails.
std::optional<std::string> GenerateRemoteName(const TStatementCall& call, const std::string& base) {
  TFtpConnection& ftp = Ftp(call);
  const std::string forced = ForcedName(ftp, base);
  const bool hasDir = forced.find('/') != std::string::npos;
  const std::string folder = hasDir ? RemoteDirPart(forced) : std::string();
  const std::string name = hasDir ? RemoteNamePart(forced) : forced;
  std::string previous;
  if (hasDir) {
    previous = ftp.FTP.GetCurrentDirectory();
    const engine::TFtpOutcome changed = ftp.FTP.ChangeDirectory(folder);
    if (!changed.Ok) {
      ReportFailure(call.runner, "Unable to change the remote directory to " + folder + ": ", changed);
      return std::nullopt;
    }
  }
  const engine::TFtpOutcome listed = ftp.FTP.ListDirectory("");
  std::vector<std::string> names;
  for (int i = 0; listed.Ok && i < ftp.FTP.Files.Count(); ++i) names.push_back(ftp.FTP.Files.Item(i).FileName);
  for (int i = 0; listed.Ok && i < ftp.FTP.Directories.Count(); ++i)
    names.push_back(ftp.FTP.Directories.Item(i).FileName);
  if (hasDir && !previous.empty()) {
    const engine::TFtpOutcome back = ftp.FTP.ChangeDirectory(previous);
    if (!back.Ok) ReportFailure(call.runner, "Unable to return to the remote directory " + previous + ": ", back);
  }
  if (!listed.Ok) {
    ReportFailure(call.runner, "Unable to list the remote directory for a numbered name: ", listed);
    return std::nullopt;
  }
  const std::optional<long long> n = name.empty() ? std::nullopt : FirstFreeNumber(names, name, true);
  if (!n) {
    WriteError(call.runner, "No free numbered name for " + forced);
    return std::nullopt;
  }
  const std::string result = forced + "." + std::to_string(*n);
  StoreNumber(call.runner, *n);
  call.runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Generated Remote name \"" + result + "\"");
  return result;
}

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

// One download under the transfer guard, the run's mode pushed and told first; a cancel by
// the guard (Success false) is a failure whatever the engine says.
engine::TFtpOutcome DownloadListed(const TStatementCall& call, const std::string& remote, const std::string& local,
                                   std::int64_t size) {
  TFtpConnection& ftp = Ftp(call);
  struct TDisarm {
    TFtpConnection& ftp;
    ~TDisarm() { ftp.DisarmTransferTimeout(); }
  } const disarm{ftp};
  ftp.FTP.CurrentFileSize = size;
  ftp.ArmTransferTimeout(call.runner.TransferTimeout);
  SetTransferMode(ftp);
  WriteModeLine(call.runner, ftp);
  engine::TFtpOutcome outcome = ftp.FTP.DownloadFile(remote, local);
  if (outcome.Ok && !call.runner.Success) {
    outcome.Ok = false;
    outcome.Text = "Transfer cancelled: no progress";
  }
  return outcome;
}

enum class TGetIf { Newer, Older, New };

std::string Label(TGetIf kind) {
  switch (kind) {
    case TGetIf::Newer: return "NEWER";
    case TGetIf::Older: return "OLDER";
    case TGetIf::New: return "NEW";
  }
  return {};
}

// Whether to fetch one entry; writes the line for a remote date it could not read.
bool ShouldFetch(runner::TScriptOltavo& runner, TGetIf kind, const engine::MFtpFileInfo& entry,
                 std::optional<long long> local, long long tzSeconds) {
  if (kind == TGetIf::New) return !local;
  if (!local) {
    if (kind == TGetIf::Older) return false;
    if (!ListingSeconds(entry.DateTime))
      runner.WriteTranscript(TranscriptKind::trExecution, "   ---> The date of " + entry.FileName +
                                                              " cannot be read; no local copy, fetched");
    return true;
  }
  const std::optional<long long> remote = ListingSeconds(entry.DateTime);
  if (!remote) {
    // An unknown remote date counts as "now": newer than the local copy, never older.
    runner.WriteTranscript(TranscriptKind::trExecution,
                           "   ---> The date of " + entry.FileName + " cannot be read; taken as now");
    return kind == TGetIf::Newer;
  }
  const long long p = *remote + tzSeconds;
  return kind == TGetIf::Newer ? p > *local : p < *local;
}

void GetIf(const TStatementCall& call, TGetIf kind) {
  runner::TScriptOltavo& runner = call.runner;
  const auto [first, second] = runner::SplitTwoArgs(call.argument);
  if (!RequireConnection(call)) return;
  // An empty local folder is the current local folder.
  std::string dir = second.empty() ? runner.CurrentLocalDir : runner::MakeLocalPath(second, runner.CurrentLocalDir);
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  runner.WriteTranscript(kind == TGetIf::Newer ? TranscriptKind::trAlways : TranscriptKind::trExecution,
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
      WriteError(runner, "\"" + entry.FileName + "\" is not a safe local file name, skipped");
      failed = true;
      continue;
    }
    const std::string local = (dir == "/" ? dir : dir + "/") + *name;
    if (!ShouldFetch(runner, kind, entry, LocalSeconds(local), tzSeconds)) {
      runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Skipped: " + entry.FileName);
      continue;
    }
    if (kind == TGetIf::New)
      runner.WriteTranscript(TranscriptKind::trExecution,
                             "            > " + runner::DateStamp() + ": Retrieving NEW " + local);
    const auto size = engine::SizeValue(entry.Size);
    runner.Success = true;
    const engine::TFtpOutcome got =
        DownloadListed(call, entry.FileName, local, size && *size <= INT64_MAX ? static_cast<std::int64_t>(*size) : 0);
    if (!got.Ok) {
      ReportFailure(runner, "Error during GET: " + entry.FileName + ": ", got);
      failed = true;
    }
  }
  runner.Success = !failed;
}

void GetIfNewer(const TStatementCall& call) { GetIf(call, TGetIf::Newer); }
void GetIfOlder(const TStatementCall& call) { GetIf(call, TGetIf::Older); }
void GetIfNew(const TStatementCall& call) { GetIf(call, TGetIf::New); }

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
