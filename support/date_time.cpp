/*
 * Provides calendar arithmetic, the current local time, and formatting and parsing of dates.
 * FormatDateTime first scans the whole format for a 12-hour marker. A Formatter then walks the
 * format once, copying quoted text and expanding each run of letters from the date. The composite
 * letters ddddd, t, tt and c expand a regional format through a nested Run at depth 1, which does
 * not expand them again. ParseDate takes its field order from the regional short date format.
 * NowLocal checks a static override first, so tests can fix the clock.
 */
#include "support/date_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "support/regional.h"
#include "support/text.h"

namespace support {

namespace {

std::optional<TDateTime>& NowOverride() {
  static std::optional<TDateTime> value;
  return value;
}

const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};

// Zero-pads to the given width, and a longer value is written in full: width 2 with 123 gives 123.
void AppendNumber(std::string& out, int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  out += buf;
}

// Counts a run of one letter from position i, ignoring case; the letter must be passed in lower
// case. In "Dddd/mm" at 0 it gives 4.
size_t RunLength(std::string_view f, size_t i, char letter) {
  size_t n = 0;
  while (i + n < f.size() && LowerChar(f[i + n]) == letter) ++n;
  return n;
}

// True when the format asks for a 12-hour clock anywhere outside quotes.
bool UsesTwelveHourClock(std::string_view f) {
  // While inside a quote, this holds the opening quote character, so an am/pm inside quoted text
  // does not switch the clock.
  char quote = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (quote != 0) {
      if (f[i] == quote) quote = 0;
      continue;
    }
    if (f[i] == '"' || f[i] == '\'') {
      quote = f[i];
      continue;
    }
    if (StartsText("am/pm", f.substr(i)) || StartsText("a/p", f.substr(i))) return true;
  }
  return false;
}

struct Formatter {
  const TDateTime& dt;
  bool twelveHour;
  bool lastWasHour = false;  // an m right after h means minutes
  std::string out;

  bool Run(std::string_view f, int depth);
  // In 12-hour mode both 0 and 12 show as 12, and 13 shows as 1. h gives at least one digit, hh
  // two.
  void Hour(size_t n) {
    int h = dt.Hour;
    if (twelveHour) {
      h %= 12;
      if (h == 0) h = 12;
    }
    AppendNumber(out, h, n >= 2 ? 2 : 1);
  }
  void AmPm(std::string_view token, bool pm) {
    // Each half keeps the case of the format: "AM/PM" gives "PM", "am/pm" gives "pm".
    const size_t slash = token.find('/');
    // For "AM/PM" at 15:00 the slash is at 2, so the part after it, PM, is appended.
    out += std::string(pm ? token.substr(slash + 1) : token.substr(0, slash));
  }
};

// Returns false only for an unterminated quote at this level or a nested one; what was written
// before it stays in out.
bool Formatter::Run(std::string_view f, int depth) {
  const TRegionalSettings& rs = Regional();
  size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    const char lc = LowerChar(c);
    if (c == '"' || c == '\'') {
      const size_t end = f.find(c, i + 1);
      if (end == std::string_view::npos) return false;
      out.append(f.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    bool wasHour = false;
    switch (lc) {
      case 'd': {
        const size_t n = RunLength(f, i, 'd');
        // DayOfWeek counts from 1 for Sunday, so dow indexes the day-name tables from 0.
        const int dow = DayOfWeek(dt.Year, dt.Month, dt.Day) - 1;
        // d and dd give the day number, ddd and dddd give names, and five or more d expand the
        // short date format at top level only.
        if (n == 1 || n == 2) AppendNumber(out, dt.Day, static_cast<int>(n));
        else if (n == 3) out += kShortDays[dow];
        else if (n == 4) out += kLongDays[dow];
        else if (depth == 0 && !Run(rs.ShortDateFormat, depth + 1)) return false;
        i += n;
        break;
      }
      case 'm': {
        const size_t n = RunLength(f, i, 'm');
        // Right after an h, m and mm mean minutes; three or more m always mean month names. (Month
        // + 11) % 12 maps 1 to 0 and 12 to 11.
        if (lastWasHour && n <= 2) AppendNumber(out, dt.Minute, static_cast<int>(n));
        else if (n <= 2) AppendNumber(out, dt.Month, static_cast<int>(n));
        else if (n == 3) out += kShortMonths[(dt.Month + 11) % 12];
        else out += kLongMonths[(dt.Month + 11) % 12];
        i += n;
        break;
      }
      case 'y': {
        const size_t n = RunLength(f, i, 'y');
        // Up to two y give the last two digits, kept non-negative (-5 gives 95); three or more
        // give four digits.
        if (n <= 2) AppendNumber(out, ((dt.Year % 100) + 100) % 100, 2);
        else AppendNumber(out, dt.Year, 4);
        i += n;
        break;
      }
      case 'h': {
        const size_t n = RunLength(f, i, 'h');
        Hour(n);
        i += n;
        wasHour = true;
        break;
      }
      case 'n': {
        const size_t n = RunLength(f, i, 'n');
        AppendNumber(out, dt.Minute, n >= 2 ? 2 : 1);
        i += n;
        break;
      }
      case 's': {
        const size_t n = RunLength(f, i, 's');
        AppendNumber(out, dt.Second, n >= 2 ? 2 : 1);
        i += n;
        break;
      }
      case 'z': {
        const size_t n = RunLength(f, i, 'z');
        // z and zz give the milliseconds unpadded; zzz or longer gives three digits.
        AppendNumber(out, dt.Millisecond, n >= 3 ? 3 : 1);
        i += n;
        break;
      }
      case 't': {
        const size_t n = RunLength(f, i, 't');
        // t gives the short time hh:nn and tt or longer gives the regional long time, both at top
        // level only.
        if (depth == 0 && !Run(n >= 2 ? rs.LongTimeFormat : "hh:nn", depth + 1)) return false;
        i += n;
        break;
      }
      case 'c': {
        // c gives the short date and, unless the time is exactly midnight, a blank and the long
        // time; nested runs write nothing for it.
        if (depth == 0) {
          if (!Run(rs.ShortDateFormat, depth + 1)) return false;
          if (dt.Hour != 0 || dt.Minute != 0 || dt.Second != 0) {
            out += ' ';
            if (!Run(rs.LongTimeFormat, depth + 1)) return false;
          }
        }
        ++i;
        break;
      }
      case 'a': {
        // am/pm and a/p keep the case of the format, ampm always writes upper-case AM or PM, and
        // any other a is copied.
        const std::string_view rest = f.substr(i);
        const bool pm = dt.Hour >= 12;
        if (StartsText("am/pm", rest)) {
          AmPm(rest.substr(0, 5), pm);
          i += 5;
        } else if (StartsText("a/p", rest)) {
          AmPm(rest.substr(0, 3), pm);
          i += 3;
        } else if (StartsText("ampm", rest)) {
          out += pm ? "PM" : "AM";
          i += 4;
        } else {
          out += c;
          ++i;
        }
        break;
      }
      case '/':
        // / and : are never copied literally; each becomes the regional separator.
        out += rs.DateSeparator;
        ++i;
        break;
      case ':':
        out += rs.TimeSeparator;
        ++i;
        break;
      default:
        out += c;
        ++i;
        break;
    }
    // Blanks and separators between h and m keep the "minutes" reading (as in "hh:mm").
    if (wasHour) lastWasHour = true;
    else if (lc != ':' && lc != ' ') lastWasHour = false;
  }
  return true;
}

}  // namespace

TDateTime NowLocal() {
  if (NowOverride()) return *NowOverride();
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The milliseconds come from the same clock reading as the seconds, so the two agree.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return TDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                   tm.tm_min,         tm.tm_sec,     static_cast<int>(ms)};
}

void SetNowForTesting(std::optional<TDateTime> now) { NowOverride() = now; }

// Gregorian rule: 2000 is a leap year and 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

// Howard Hinnant's days_from_civil / civil_from_days.
long long DaysFromCivil(int year, int month, int day) {
  // The year starts in March here, so January and February count in the previous year and the leap
  // day falls at its end. era counts 400-year cycles of 146097 days, floored for negative years.
  const long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long mp = (month + 9) % 12;
  const long long doy = (153 * mp + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 0000-03-01 to 1970-01-01, which shifts the count to that
  // epoch, so 1970-01-01 gives 0.
  return era * 146097 + doe - 719468;
}

TDateTime CivilFromDays(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  // Only the date fields are set; the time fields keep their zero defaults.
  TDateTime dt;
  dt.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  dt.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  dt.Year = static_cast<int>(yoe + era * 400 + (dt.Month <= 2 ? 1 : 0));
  return dt;
}

int DayOfWeek(int year, int month, int day) {
  const long long d = DaysFromCivil(year, month, day);  // 1970-01-01 was a Thursday
  // d % 7 is negative before 1970, so 7 is added first, and the +4 puts day 0 on Thursday. d = 0
  // gives 4 + 1 = 5 (Thursday), and d = -1 gives 4 (Wednesday).
  return static_cast<int>(((d % 7) + 7 + 4) % 7) + 1;
}

bool FormatDateTime(std::string_view format, const TDateTime& dt, std::string& out) {
  // The 12-hour scan covers the whole format, so an am/pm written after the h still applies to it.
  Formatter f{dt, UsesTwelveHourClock(format), false, {}};
  if (!f.Run(format, 0)) return false;
  // This overload writes out only on success.
  out = std::move(f.out);
  return true;
}

std::string FormatDateTime(std::string_view format, const TDateTime& dt) {
  std::string out;
  return FormatDateTime(format, dt, out) ? out : std::string();
}

std::string DateText(const TDateTime& dt) { return FormatDateTime(Regional().ShortDateFormat, dt); }

std::string DateTimeText(const TDateTime& dt) {
  std::string s = DateText(dt);
  // Only exact midnight leaves the time out; milliseconds are not checked.
  if (dt.Hour != 0 || dt.Minute != 0 || dt.Second != 0) {
    s += ' ';
    s += FormatDateTime(Regional().LongTimeFormat, dt);
  }
  return s;
}

bool ParseDate(std::string_view text, TDateTime& out) {
  // The order of the year, month and day fields is the order of their letters in the format.
  std::vector<char> order;
  // For "dd/mm/yyyy" the order is d, m, y, and a run of one letter counts once. A field named
  // twice in separate places gives more than three entries, and the format is then rejected.
  for (char c : Regional().ShortDateFormat) {
    const char lc = LowerChar(c);
    if ((lc == 'y' || lc == 'm' || lc == 'd') && (order.empty() || order.back() != lc))
      order.push_back(lc);
  }
  if (order.size() != 3) return false;
  std::vector<std::pair<int, size_t>> numbers;  // value, digit count
  const std::string t = Trim(text);
  for (size_t i = 0; i < t.size();) {
    if (t[i] >= '0' && t[i] <= '9') {
      size_t j = i;
      long long v = 0;
      while (j < t.size() && t[j] >= '0' && t[j] <= '9' && j - i < 9) v = v * 10 + (t[j++] - '0');
      if (j < t.size() && t[j] >= '0' && t[j] <= '9') return false;
      numbers.emplace_back(static_cast<int>(v), j - i);
      i = j;
    } else if (t[i] == Regional().DateSeparator || t[i] == '/' || t[i] == '.' || t[i] == '-') {
      ++i;
    } else {
      return false;
    }
  }
  if (numbers.size() != 3) return false;
  TDateTime dt;
  dt.Hour = dt.Minute = dt.Second = dt.Millisecond = 0;
  for (size_t k = 0; k < 3; ++k) {
    const int v = numbers[k].first;
    // A year of one or two digits goes through NormalizeYear; the same year written with three
    // digits, as in 005, stays year 5.
    if (order[k] == 'y') dt.Year = numbers[k].second <= 2 ? NormalizeYear(v) : v;
    else if (order[k] == 'm') dt.Month = v;
    else dt.Day = v;
  }
  // The month and day ranges, including 29 February in leap years only, are checked here, after
  // the fields are assigned.
  if (!IsValidDate(dt.Year, dt.Month, dt.Day)) return false;
  out = dt;
  return true;
}

}  // namespace support
