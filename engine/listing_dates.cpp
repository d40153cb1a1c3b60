/*
 * Reads the date forms that directory listings use and turns each into one date-and-time text:
 * Unix month, day and time-or-year; DOS fixed columns with AM/PM; EPLF seconds; VMS day, month
 * name and year; and numeric dates with the year first or last. Each reader builds a TDateTime,
 * puts its year through NormalizeYear, checks it, and writes it through SetListingDate. A date
 * that fails the check becomes the 1980-01-01 default text, except in the bool readers, which
 * return false and leave out untouched. Unix dates without a year are placed relative to the `now`
 * passed in.
 */
#include "engine/listing_dates.h"

#include "engine/listing_words.h"
#include "support/regional.h"
#include "support/text.h"

namespace engine {

using support::TDateTime;

namespace {

// Millisecond is not checked, so a date is valid whatever that field holds.
bool ValidDateTime(const TDateTime& t) {
  return support::IsValidDate(t.Year, t.Month, t.Day) && t.Hour >= 0 && t.Hour <= 23 &&
         t.Minute >= 0 && t.Minute <= 59 && t.Second >= 0 && t.Second <= 59;
}

TDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return TDateTime{support::NormalizeYear(year), month, day, hour, minute, second, 0};
}

// Seconds on one day-based scale, used only to compare two moments in SetRecentDate.
long long SecondsOf(const TDateTime& t) {
  return support::DaysFromCivil(t.Year, t.Month, t.Day) * 86400 + t.Hour * 3600 + t.Minute * 60 +
         t.Second;
}

// Number of the characters [from, from+len) of text (1-based like the column rules say).
int Columns(std::string_view text, size_t from, size_t len) {
  // Returns -1 for a start before column 1 or past the end, and callers treat any negative result
  // as absent. For example, Columns("12-31-99", 4, 2) reads "31".
  if (from < 1 || from > text.size()) return -1;
  return SmallNumber(TrimView(text.substr(from - 1, len)));
}

}  // namespace

const std::string& DefaultListingDate() {
  // Built on the first call and kept for the life of the process.
  static const std::string text = support::DateTimeText(TDateTime{1980, 1, 1, 0, 0, 0, 0});
  return text;
}

void SetListingDate(TDateTime t, std::string& out) {
  t.Year = support::NormalizeYear(t.Year);
  if (!ValidDateTime(t)) {
    out = DefaultListingDate();
    return;
  }
  // A listing gives every entry a date: with the default formats the digits are written
  // straight into the entry's text, the general formatter serves any other format.
  static const bool defaultFormats = support::Regional().ShortDateFormat == "yyyy-mm-dd" &&
                                     support::Regional().LongTimeFormat == "hh:nn:ss";
  // The static regional check runs once, on the first call, so a later change to the regional
  // formats is not seen here.
  if (!defaultFormats) {
    out = support::DateTimeText(t);
    return;
  }
  // Exactly "yyyy-mm-dd hh:nn:ss" with no terminator, because assign takes an explicit length.
  char text[19];
  const int fields[6] = {t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second};
  static constexpr int kAt[6] = {0, 5, 8, 11, 14, 17};
  // Each field's digits are written right to left from its offset. Month 7 becomes "07" at columns
  // 5 and 6.
  for (int i = 0; i < 6; ++i) {
    const int width = i == 0 ? 4 : 2;
    for (int k = width - 1, v = fields[i]; k >= 0; --k, v /= 10) text[kAt[i] + k] = char('0' + v % 10);
  }
  text[4] = text[7] = '-';
  text[10] = ' ';
  text[13] = text[16] = ':';
  const bool midnight = t.Hour == 0 && t.Minute == 0 && t.Second == 0;
  // At exactly midnight only the date is kept: 2003-07-05 00:00:00 becomes "2003-07-05".
  out.assign(text, midnight ? 10 : 19);
}

std::string FormatListingDate(TDateTime t) {
  std::string text;
  SetListingDate(t, text);
  return text;
}

bool ListingDateValid(TDateTime t) {
  t.Year = support::NormalizeYear(t.Year);
  return ValidDateTime(t);
}

bool TrySetListingDate(TDateTime t, std::string& out) {
  // Validity is checked first because SetListingDate would otherwise overwrite out with the
  // default text.
  if (!ListingDateValid(t)) return false;
  SetListingDate(t, out);
  return true;
}

std::string FormatListingDay(TDateTime t) {
  t.Year = support::NormalizeYear(t.Year);
  // Clearing the time fields, milliseconds included, leaves only the date to check and print.
  t.Hour = t.Minute = t.Second = t.Millisecond = 0;
  return ValidDateTime(t) ? support::DateText(t) : DefaultListingDate();
}

// Only the first letters are looked at, and the first letter must be uppercase. "Jun" and "Jul"
// differ at the third letter (6 and 7), "Mar" and "May" at the third (3 and 5), and any A-word
// other than "Ap…" gives 8.
int UnixMonth(std::string_view s) {
  auto at = [&](size_t i) { return i < s.size() ? s[i] : '\0'; };
  switch (at(0)) {
    case 'A': return at(1) == 'p' ? 4 : 8;
    case 'D': return 12;
    case 'F': return 2;
    case 'J': return at(1) == 'a' ? 1 : at(2) == 'n' ? 6 : 7;
    case 'M': return at(2) == 'r' ? 3 : 5;
    case 'N': return 11;
    case 'O': return 10;
    case 'S': return 9;
  }
  return 0;
}

bool ParseClockTime(std::string_view text, int& hour, int& minute, int& second) {
  text = TrimView(text);
  const size_t colon = text.find(':');
  // The hour takes one or two characters before the colon, and the minutes take exactly the next
  // two. "9:05:30.12" gives 9, 5 and 30, while "14:5" fails.
  if (colon == std::string_view::npos || colon == 0 || colon > 2) return false;
  hour = SmallNumber(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  minute = rest.size() >= 2 ? SmallNumber(rest.substr(0, 2)) : -1;
  second = 0;
  rest = rest.substr(rest.size() >= 2 ? 2 : rest.size());
  if (!rest.empty() && rest[0] == ':') {
    second = rest.size() >= 3 ? SmallNumber(rest.substr(1, 2)) : -1;
    rest = rest.substr(rest.size() >= 3 ? 3 : rest.size());
  }
  if (!rest.empty() && rest[0] != '.') return false;  // hundredths after a dot are ignored
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

void ParseUnixDate(std::string_view month, std::string_view day, std::string_view rest,
                   const TDateTime& now, std::string& out) {
  const int m = UnixMonth(month), d = SmallNumber(TrimView(day));
  if (m == 0 || d < 1) {
    out = DefaultListingDate();
    return;
  }
  // A rest without a colon is read as a year.
  if (rest.find(':') == std::string_view::npos) {
    // An explicit year is taken as written: only the year a listing leaves out is inferred.
    long long year = 0;
    if (!support::TryParseInt(rest, year) || year < 0 || year > 9999) {
      out = DefaultListingDate();
      return;
    }
    SetListingDate(Make(static_cast<int>(year), m, d), out);
    return;
  }
  int hour = 0, minute = 0, second = 0;
  // An unreadable time falls back to 00:00, so the date still goes through the recent-year rule.
  if (!ParseClockTime(rest, hour, minute, second)) hour = minute = 0;
  SetRecentDate(m, d, hour, minute, now, out);
}

void SetRecentDate(int month, int day, int hour, int minute, const TDateTime& now,
                   std::string& out) {
  // Listings show the time instead of the year for recent files: this year, unless that puts
  // the file more than two days ahead of now (or on a 29 February this year lacks).
  TDateTime t = Make(now.Year, month, day, hour, minute);
  // Take now = 2024-01-01 and "Dec 31 10:00": 2024-12-31 lies far ahead, so 2023 is used. A 29
  // February that is invalid this year also drops back one year.
  if (!ValidDateTime(t) || SecondsOf(t) > SecondsOf(now) + 2 * 86400) t.Year -= 1;
  SetListingDate(t, out);
}

std::string ParseUnixDate(std::string_view text, const TDateTime& now) {
  // The month, then after the blanks a day of two characters (one and a blank, or two), then
  // the rest.
  std::string_view month = text, day, rest;
  if (const size_t blank = text.find(' '); blank != std::string_view::npos) {
    month = text.substr(0, blank);
    size_t i = blank;
    while (i < text.size() && text[i] == ' ') ++i;
    rest = text.substr(i);
    day = rest.substr(0, 2);
    rest.remove_prefix(rest.size() >= 3 && rest[2] == ' ' ? 3 : std::min<size_t>(2, rest.size()));
  }
  std::string out;
  ParseUnixDate(month, day, rest, now, out);
  return out;
}

std::string ParseDosDate(std::string_view date, std::string_view time) {
  // The fixed columns are month 1-2, day 4-5 and year 7-10. Any field that cannot be read falls
  // back to 1, 1, 1980, 0 and 0.
  int month = Columns(date, 1, 2), day = Columns(date, 4, 2), year = Columns(date, 7, 4);
  int hour = Columns(time, 1, 2), minute = Columns(time, 4, 2);
  if (month < 0) month = 1;
  if (day < 0) day = 1;
  if (year < 0) year = 1980;
  if (hour < 0) hour = 0;
  if (minute < 0) minute = 0;
  // IIS writes 12-hour times: 12:xxAM is just after midnight, 12:xxPM just after noon.
  const bool pm = support::FindText(time, "PM") != std::string_view::npos;
  const bool am = !pm && support::FindText(time, "AM") != std::string_view::npos;
  // 12AM becomes 0, 12PM stays 12 and 3PM becomes 15. Hours outside 1-12 are left as written.
  if ((am || pm) && hour >= 1 && hour <= 12) hour = (hour % 12) + (pm ? 12 : 0);
  return FormatListingDate(Make(year, month, day, hour, minute));
}

std::string EplfDate(std::string_view seconds) {
  // Up to the last day of year 9999; anything larger or not a number is unreadable.
  if (seconds.empty() || seconds.size() > 12) return DefaultListingDate();
  long long value = 0;
  for (char c : seconds) {
    if (c < '0' || c > '9') return DefaultListingDate();
    value = value * 10 + (c - '0');
  }
  if (value > 253402300799LL) return DefaultListingDate();
  // The day count gives the date and the remainder gives the clock. For example, 86461 is day 1 at
  // 00:01:01.
  TDateTime t = support::CivilFromDays(value / 86400);
  const long long inDay = value % 86400;
  t.Hour = static_cast<int>(inDay / 3600);
  t.Minute = static_cast<int>(inDay / 60 % 60);
  t.Second = static_cast<int>(inDay % 60);
  t.Millisecond = 0;
  return FormatListingDate(t);
}

bool ParseVmsDate(std::string_view date, std::string_view time, std::string& out) {
  // «12-MAR-1999» or « 8-SEP-1996»
  date = TrimView(date);
  const size_t dash1 = date.find('-');
  // The second dash must come four characters after the first, as in " 8-SEP-1996" once trimmed.
  if (dash1 == std::string_view::npos || dash1 + 4 >= date.size() || date[dash1 + 4] != '-')
    return false;
  static constexpr std::string_view kNames = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
  const size_t at = kNames.find(support::UpperCase(date.substr(dash1 + 1, 3)));
  const int day = SmallNumber(date.substr(0, dash1));
  const int year = SmallNumber(date.substr(dash1 + 5));
  // at % 3 keeps only matches that start on a name boundary. "EBM" is found at 4 and rejected,
  // while "SEP" at 24 gives month 9.
  if (at == std::string_view::npos || at % 3 != 0 || day < 1 || year < 0) return false;
  int hour = 0, minute = 0, second = 0;
  // An empty time is allowed and gives midnight, which prints as the date only.
  if (!TrimView(time).empty() && !ParseClockTime(time, hour, minute, second)) return false;
  const TDateTime t = Make(year, static_cast<int>(at / 3) + 1, day, hour, minute, second);
  if (!ValidDateTime(t)) return false;
  out = FormatListingDate(t);
  return true;
}

bool ParseNumericDate(std::string_view date, std::string_view time, std::string& out) {
  date = TrimView(date);
  int part[3] = {-1, -1, -1};
  size_t width[3] = {0, 0, 0};
  // Three parts, each of one to four characters. The first two end at '-' or '/', and the two
  // separators may differ.
  for (int k = 0; k < 3; ++k) {
    const size_t end = k < 2 ? date.find_first_of("-/") : date.size();
    if (end == std::string_view::npos || end == 0 || end > 4) return false;
    part[k] = SmallNumber(date.substr(0, end));
    width[k] = end;
    if (part[k] < 0) return false;
    date.remove_prefix(k < 2 ? end + 1 : end);
  }
  // A four-character first part means year, month, day. Otherwise the order is month, day, year,
  // so "4/20/93" gives month 4, day 20 and year 93 through the year window.
  const bool yearFirst = width[0] == 4;
  const int year = yearFirst ? part[0] : part[2];
  const int month = yearFirst ? part[1] : part[0];
  const int day = yearFirst ? part[2] : part[1];
  int hour = 0, minute = 0, second = 0;
  if (!TrimView(time).empty() && !ParseClockTime(time, hour, minute, second)) return false;
  const TDateTime t = Make(year, month, day, hour, minute, second);
  if (!ValidDateTime(t)) return false;
  out = FormatListingDate(t);
  return true;
}

}  // namespace engine
