// REMOTE-LIST and LOCAL-LIST: one folder's entries as numbered variables (names, dates and
// sizes) and their counts. Each local entry is kept as one record while it is sorted, so a
// name holding "|" stays whole; sizes and counts are 64-bit. A remote name that could not be
// a local file name is left out with an error line (the same rule as GET), so a script that
// loops over the list never fetches it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/file_info.h"
#include "runner/commands/listing_family.h"
#include "runner/commands/listing_variables.h"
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

struct TLocalRecord {
  std::string sortKey;  // the text the records are ordered by
  std::string name, date;
  std::int64_t size = 0;
};

// The order letter: "s" by size, "d" by date, anything else by name. The key is the record's
// text as a line, so sizes order as texts ("100" before "20"): scripts may rely on that.
std::string SortKey(char order, const std::string& name, const TLocalStat& st) {
  const std::string size = std::to_string(st.size);
  if (order == 's') return size + "|" + name + "|" + st.date;
  if (order == 'd') {
    const char sep = support::Regional().DateSeparator;
    const support::TDateTime& t = st.time;
    return support::FormatDateTime("yyyy", t) + sep + support::FormatDateTime("mm", t) + sep +
           support::FormatDateTime("dd-hhnnss", t) + "|" + name + "|" + size;
  }
  return name + "|" + st.date + "|" + size;
}

void LocalList(const TStatementCall& call) {
  runner::TScriptOltavo& runner = call.runner;
  const auto [maskArg, orderArg] = runner::SplitTwoArgs(call.argument);
  const std::string path = runner::MakeLocalPath(maskArg.empty() ? "*.*" : maskArg, runner.CurrentLocalDir);
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Reading local filelist " + path + "!");
  const char order = orderArg.empty() ? ' ' : support::LowerChar(orderArg[0]);
  const size_t slash = path.rfind('/');
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  const std::string mask = path.substr(slash + 1);

  std::vector<std::string> dirs;
  for (const char* dot : {".", ".."})
    if (MatchesMask(dot, mask)) dirs.emplace_back(dot);
  std::vector<TLocalRecord> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!MatchesMask(name, mask)) continue;
    const std::optional<TLocalStat> st = StatLocal(it->path().string(), true);
    if (!st) continue;  // gone meanwhile
    if (st->isDir) {
      dirs.push_back(name);
      continue;
    }
    files.push_back({SortKey(order, name, *st), name, st->date, st->size});
  }
  if (ec) {
    runner.Success = false;
    runner.WriteTranscript(TranscriptKind::trAlways,
                           "   ---> Error: Unable to read the local folder " + dir + ": " + ec.message());
  }
  std::stable_sort(files.begin(), files.end(), [](const TLocalRecord& a, const TLocalRecord& b) {
    return support::LowerCase(a.sortKey) < support::LowerCase(b.sortKey);
  });

  for (size_t j = 0; j < dirs.size(); ++j) runner.Vars().SetVar("LOCALDIRS_" + std::to_string(j + 1), dirs[j]);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    runner.Vars().SetVar("LOCALFILES_" + n, files[i].name);
    runner.Vars().SetVar("LOCALDATES_" + n, files[i].date);
    SetListNumber(runner, "LOCALSIZES_" + n, files[i].size);
  }
  SetListNumber(runner, "NUMLOCALDIRS", static_cast<std::int64_t>(dirs.size()));
  SetListNumber(runner, "NUMLOCALFILES", static_cast<std::int64_t>(files.size()));
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Local filelist contains " +
                                                          std::to_string(files.size()) + " files and " +
                                                          std::to_string(dirs.size()) + " dirs !");
}

// REMOTE-LIST lists the whole folder and matches the mask here (servers differ on
// "LIST mask"); a mask with a folder ("/in/*.txt") lists that folder. A failed listing, or a
// folder that cannot be entered, fails the command and publishes no entries: the lists of an
// earlier command must not pass for this folder's.
void RemoteList(const TStatementCall& call) {
  runner::TScriptOltavo& runner = call.runner;
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Reading remote filelist " + call.argument + "!");
  if (!RequireConnection(call)) return;
  engine::TZrNMFTP& ftp = Ftp(call).FTP;
  const TRemoteDirScope folder(call, call.argument);
  const std::string mask = folder.Name().empty() ? "*" : folder.Name();
  engine::TFtpOutcome listed;
  listed.Ok = false;
  if (folder.Ok()) {
    listed = ftp.ListDirectory("");
    if (!listed.Ok) ReportFailure(runner, "Error: Unable to list the remote directory: ", listed);
  }
  std::int64_t files = 0, dirs = 0;
  for (int i = 0; listed.Ok && i < ftp.Files.Count(); ++i) {
    const engine::MFtpFileInfo& entry = ftp.Files.Item(i);
    if (!MatchesMask(entry.FileName, mask) || !SafeRemoteName(runner, entry.FileName)) continue;
    const std::string n = std::to_string(++files);
    runner.Vars().SetVar("REMOTEFILES_" + n, entry.FileName);
    runner.Vars().SetVar("REMOTEDATES_" + n, entry.DateTime);
    SetListNumber(runner, "REMOTESIZES_" + n, ListedSizeValue(entry.Size));
  }
  for (int j = 0; listed.Ok && j < ftp.Directories.Count(); ++j) {
    const std::string& name = ftp.Directories.Item(j).FileName;
    if (name == "." || name == "..") continue;
    if (!MatchesMask(name, mask) || !SafeRemoteName(runner, name)) continue;
    runner.Vars().SetVar("REMOTEDIRS_" + std::to_string(++dirs), name);
  }
  SetListNumber(runner, "NUMREMOTEFILES", files);
  SetListNumber(runner, "NUMREMOTEDIRS", dirs);
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Remote filelist contains " + std::to_string(files) +
                                                          " files and " + std::to_string(dirs) + " dirs !");
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::REMOTE_LIST, .run = RemoteList},
    {.keyword = TKeyword::LOCAL_LIST, .run = LocalList},
};

}  // namespace

std::span<const TStatementRow> ListingStatements() { return kRows; }

}  // namespace runner_commands
