/*
 * Gives the listing commands their shared pieces. StatLocal reads an entry with lstat, and with
 * stat when it follows links, and turns the write time into a local, year-windowed date and its
 * text. SetListNumber stores counts and sizes in the evaluator. ListedSizeValue and SafeRemoteName
 * screen what a remote listing reports.
 */
#include "runner/commands/listing_variables.h"

#include <sys/stat.h>

#include <ctime>

#include "engine/file_info.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/transcript.h"
#include "support/regional.h"

namespace runner_commands {

std::optional<TLocalStat> StatLocal(const std::string& path, bool follow) {
  struct stat own {};
  if (lstat(path.c_str(), &own) != 0) return std::nullopt;
  struct stat st = own;
  // When stat fails on a link whose target is gone, the link's own lstat data stands, so a
  // dangling link lists as a plain entry with its own size.
  if (follow && S_ISLNK(own.st_mode) && stat(path.c_str(), &st) != 0) st = own;  // a dangling link
  TLocalStat out;
  out.isLink = S_ISLNK(own.st_mode);
  out.isDir = S_ISDIR(st.st_mode);
  out.size = static_cast<std::int64_t>(st.st_size);
  out.device = st.st_dev;
  out.inode = st.st_ino;
  std::tm tm{};
  const std::time_t mtime = st.st_mtime;
  localtime_r(&mtime, &tm);
  out.time = {.Year = support::NormalizeYear(tm.tm_year + 1900), .Month = tm.tm_mon + 1, .Day = tm.tm_mday,
              .Hour = tm.tm_hour, .Minute = tm.tm_min, .Second = tm.tm_sec};
  out.date = support::DateText(out.time);
  return out;
}

void SetListNumber(runner::TScriptOltavo& runner, const std::string& name, std::int64_t value) {
  std::string ignored;  // every name given here is a valid identifier
  runner.Vars().Numbers().SetVariable(name, static_cast<double>(value), ignored);
}

std::int64_t ListedSizeValue(std::string_view size) {
  const auto value = engine::SizeValue(engine::DigitsOnly(size));
  // A size above INT64_MAX, such as 2^63, would turn negative in the cast, so it counts as 0 like
  // unreadable text.
  if (!value || *value > static_cast<std::uint64_t>(INT64_MAX)) return 0;
  return static_cast<std::int64_t>(*value);
}

bool SafeRemoteName(runner::TScriptOltavo& runner, const std::string& name) {
  if (LocalNameOf(name)) return true;
  runner.Success = false;
  runner.WriteTranscript(runner::TranscriptKind::trAlways,
                         "   ---> Error: " + ShownName(name) + " is not a safe local file name, skipped");
  return false;
}

}  // namespace runner_commands
