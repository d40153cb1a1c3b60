/*
 * Reads the fact lines of machine-readable listings and turns them into entries of the shared file
 * lists. ParseMlsxLine splits a line into its facts and name, and MlsxTime turns the modify fact
 * into seconds built from DaysFromCivil. AddMlsxEntry then drops the current and parent directory
 * entries, renders an octal mode as attribute text, and shows the time on the local clock.
 * MlsxTimeText turns such a seconds value back into the 14-digit fact form.
 */
#include "engine/mlsx_facts.h"

#include <ctime>

#include "engine/listing_dates.h"
#include "engine/file_info.h"
#include "support/date_time.h"
#include "support/text.h"

namespace engine {

namespace {

bool Digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Does no checking of its own; MlsxTime proves the text is all digits before calling it.
int Number(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// "-rw-r--r--" of an octal mode such as "0644"; empty when it is no such mode.
std::string ModeText(std::string_view mode, bool dir) {
  if (mode.empty() || mode.size() > 4) return {};
  for (char c : mode)
    if (c < '0' || c > '7') return {};
  // Only the last three digits count, so a leading fourth digit is dropped: "0755" gives
  // "rwxr-xr-x". One or two digits give an empty text.
  const std::string_view bits = mode.substr(mode.size() >= 3 ? mode.size() - 3 : 0);
  if (bits.size() != 3) return {};
  std::string text(1, dir ? 'd' : '-');
  for (char c : bits) {
    const int v = c - '0';
    text += (v & 4) ? 'r' : '-';
    text += (v & 2) ? 'w' : '-';
    text += (v & 1) ? 'x' : '-';
  }
  return text;
}

}  // namespace

std::optional<long long> MlsxTime(std::string_view text) {
  // A fraction such as ".123" is cut off before the length check, so fractional seconds still
  // parse.
  if (const size_t dot = text.find('.'); dot != std::string_view::npos) text = text.substr(0, dot);
  if (text.size() != 14 || !Digits(text)) return std::nullopt;
  const int year = Number(text.substr(0, 4)), month = Number(text.substr(4, 2)),
            day = Number(text.substr(6, 2)), hour = Number(text.substr(8, 2)),
            minute = Number(text.substr(10, 2)), second = Number(text.substr(12, 2));
  if (!support::IsValidDate(year, month, day) || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  return support::DaysFromCivil(year, month, day) * 86400LL + hour * 3600LL + minute * 60LL + second;
}

std::string MlsxTimeText(long long utcSeconds) {
  long long days = utcSeconds / 86400, inDay = utcSeconds % 86400;
  // Division truncates toward zero, so a negative value moves to the day before: -1 gives days -1
  // and inDay 86399, which is 23:59:59.
  if (inDay < 0) {
    inDay += 86400;
    --days;
  }
  support::TDateTime t = support::CivilFromDays(days);
  t.Hour = static_cast<int>(inDay / 3600);
  t.Minute = static_cast<int>(inDay / 60 % 60);
  t.Second = static_cast<int>(inDay % 60);
  return support::FormatDateTime("yyyymmddhhnnss", t);
}

bool ParseMlsxLine(std::string_view line, TMlsxFacts& out) {
  out = {};
  const size_t blank = line.find(' ');
  // The name is everything after the first blank, inner blanks included. A line with no blank, or
  // with nothing after it, is not an entry.
  if (blank == std::string_view::npos || blank + 1 >= line.size()) return false;
  out.Name = std::string(line.substr(blank + 1));
  std::string_view facts = line.substr(0, blank);
  while (!facts.empty()) {
    const size_t semi = facts.find(';');
    const std::string_view fact = facts.substr(0, semi);
    facts = semi == std::string_view::npos ? std::string_view() : facts.substr(semi + 1);
    const size_t eq = fact.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string name = support::LowerCase(fact.substr(0, eq));
    const std::string_view value = fact.substr(eq + 1);
    if (name == "type") {
      out.Type = support::LowerCase(value);
    } else if (name == "size" || (name == "sizd" && !out.Size)) {
      // Nineteen digits at most always fit in unsigned long long, so stoull cannot overflow here.
      if (Digits(value) && value.size() <= 19) out.Size = std::stoull(std::string(value));
    } else if (name == "modify") {
      out.ModifyUtc = MlsxTime(value);
    } else if (name == "unix.mode") {
      out.UnixMode = std::string(value);
    }
  }
  return true;
}

bool AddMlsxEntry(const TMlsxFacts& facts, TMFtpFileInfoList& files,
                  TMFtpFileInfoList& directories) {
  if (facts.Type == "cdir" || facts.Type == "pdir") return false;
  const bool dir = facts.IsDir();
  if (dir && (facts.Name == "." || facts.Name == "..")) return false;
  std::string attributes = ModeText(facts.UnixMode, dir);
  if (attributes.empty()) attributes = dir ? "d" : "-";
  std::string date;
  bool exact = false;
  if (facts.ModifyUtc) {
    // Shown and compared as the local wall clock, like the local files' times.
    const std::time_t utc = static_cast<std::time_t>(*facts.ModifyUtc);
    std::tm tm{};
    // exact is set only when the conversion to local time succeeds; otherwise DefaultListingDate
    // is used and exact stays false.
    if (::localtime_r(&utc, &tm) != nullptr) {
      date = FormatListingDate({.Year = tm.tm_year + 1900, .Month = tm.tm_mon + 1,
                                .Day = tm.tm_mday, .Hour = tm.tm_hour, .Minute = tm.tm_min,
                                .Second = tm.tm_sec});
      exact = true;
    }
  }
  if (date.empty()) date = DefaultListingDate();
  TMFtpFileInfoList& list = dir ? directories : files;
  list.Add(facts.Name, attributes, "", "", facts.Size ? std::to_string(*facts.Size) : "0", date,
           exact);
  return true;
}

}  // namespace engine
