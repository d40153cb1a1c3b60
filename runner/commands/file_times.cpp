/*
 * Puts remote listing dates, local modification times and the current time on one scale, whole
 * seconds counted from the civil calendar date and clock, with no time-zone conversion of its own.
 * ShouldCopy then only compares these numbers, and a missing time is passed as nullopt rather than
 * a made-up value.
 */
#include "runner/commands/file_times.h"

#include <sys/stat.h>

#include <ctime>
#include <string_view>

#include "engine/listing_dates.h"
#include "support/date_time.h"
#include "support/text.h"

namespace runner_commands {

namespace {

long long CivilSeconds(const support::TDateTime& t) {
  // Days since the epoch times 86400 plus the clock. For example, 2021-03-04 00:00:00 and
  // 2021-03-03 00:00:00 differ by exactly 86400.
  return support::DaysFromCivil(t.Year, t.Month, t.Day) * 86400LL + t.Hour * 3600LL + t.Minute * 60LL + t.Second;
}

}  // namespace

std::string Label(TCopyIf kind) {
  switch (kind) {
    case TCopyIf::Newer: return "NEWER";
    case TCopyIf::Older: return "OLDER";
    case TCopyIf::New: return "NEW";
  }
  return {};
}

// Only strict differences copy, so equal times return false for Newer and Older.
bool ShouldCopy(TCopyIf kind, long long source, std::optional<long long> target) {
  switch (kind) {
    case TCopyIf::Newer: return !target || source > *target;
    case TCopyIf::Older: return target && source < *target;
    case TCopyIf::New: return !target;
  }
  return false;
}

std::optional<long long> ListingSeconds(const std::string& text) {
  const std::string trimmed = support::Trim(text);
  if (trimmed.empty() || trimmed == engine::DefaultListingDate()) return std::nullopt;
  const size_t blank = trimmed.find(' ');
  support::TDateTime t;
  if (!support::ParseDate(std::string_view(trimmed).substr(0, blank), t)) return std::nullopt;
  // A date without a clock counts as midnight, so "2021-03-04" gives that day at 00:00:00.
  t.Hour = t.Minute = t.Second = 0;
  if (blank != std::string::npos) {
    const std::string clock = support::Trim(std::string_view(trimmed).substr(blank + 1));
    // A clock that cannot be read rejects the whole entry rather than falling back to midnight.
    if (!engine::ParseClockTime(clock, t.Hour, t.Minute, t.Second)) return std::nullopt;
  }
  return CivilSeconds(t);
}

std::optional<long long> LocalSeconds(const std::string& path, bool followLinks) {
  struct stat st {};
  // lstat reports a link's own time unless followLinks asks for its target's.
  if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return std::nullopt;
  std::tm tm{};
  if (::localtime_r(&st.st_mtime, &tm) == nullptr) return 0;
  const support::TDateTime t{.Year = tm.tm_year + 1900, .Month = tm.tm_mon + 1, .Day = tm.tm_mday,
                             .Hour = tm.tm_hour, .Minute = tm.tm_min, .Second = tm.tm_sec};
  return CivilSeconds(t);
}

long long NowSeconds() { return CivilSeconds(support::NowLocal()); }

}  // namespace runner_commands
