#pragma once
// Calendar dates and times, "now" (injectable for tests), and date formatting with the
// classic format letters: d dd ddd dddd ddddd dddddd, m mm mmm mmmm, yy yyyy, h hh, n nn,
// s ss, z zzz, t tt, am/pm, a/p, ampm, c, / and :, quoted text; other characters are copied.
// Tests: tests/support/date_time_test.cpp
#include <optional>
#include <string>
#include <string_view>

namespace support {

struct TDateTime {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  bool operator==(const TDateTime&) const = default;
};

// Local time now, or the injected value while one is set.
TDateTime NowLocal();
void SetNowForTesting(std::optional<TDateTime> now);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
// Days since 1970-01-01 (negative before) of a proleptic Gregorian date, and back.
long long DaysFromCivil(int year, int month, int day);
TDateTime CivilFromDays(long long days);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(int year, int month, int day);

// Formats with the letters above. Returns false when the format is rejected (an unterminated
// quote); `out` is then unspecified.
bool FormatDateTime(std::string_view format, const TDateTime& dt, std::string& out);
// Convenience: the format's result, or the empty text when it was rejected.
std::string FormatDateTime(std::string_view format, const TDateTime& dt);

// The short date format of the regional settings.
std::string DateText(const TDateTime& dt);
// Short date, a blank and the long time; the time is left out at exactly midnight.
std::string DateTimeText(const TDateTime& dt);
// Reads a date written in the short date format (any separator the format uses; a two-digit
// year goes through the year window). False when the text is not such a date.
bool ParseDate(std::string_view text, TDateTime& out);

}  // namespace support
