// TEMPORARY: stands in for support/date_time.cpp until that lands on this branch.
#include <ctime>

#include "support/date_time.h"
#include "support/regional.h"

namespace support {

namespace {
std::optional<TDateTime> g_now;
std::string Two(int v) { return std::string(1, char('0' + v / 10 % 10)) + char('0' + v % 10); }
std::string Four(int v) { return Two(v / 100) + Two(v % 100); }
}  // namespace

TDateTime NowLocal() {
  if (g_now) return *g_now;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return TDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}
void SetNowForTesting(std::optional<TDateTime> now) { g_now = now; }

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : d[m - 1];
}
bool IsValidDate(int y, int m, int d) { return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m); }

long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

TDateTime CivilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  TDateTime r;
  r.Year = static_cast<int>(y + (m <= 2));
  r.Month = static_cast<int>(m);
  r.Day = static_cast<int>(d);
  return r;
}

std::string DateText(const TDateTime& dt) { return Four(dt.Year) + "-" + Two(dt.Month) + "-" + Two(dt.Day); }
std::string DateTimeText(const TDateTime& dt) {
  if (dt.Hour == 0 && dt.Minute == 0 && dt.Second == 0 && dt.Millisecond == 0) return DateText(dt);
  return DateText(dt) + " " + Two(dt.Hour) + ":" + Two(dt.Minute) + ":" + Two(dt.Second);
}

bool ParseDate(std::string_view text, TDateTime& out) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int v[3] = {0, 0, 0};
  const size_t at[3] = {0, 5, 8}, len[3] = {4, 2, 2};
  for (int k = 0; k < 3; ++k)
    for (size_t i = at[k]; i < at[k] + len[k]; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v[k] = v[k] * 10 + (text[i] - '0');
    }
  if (!IsValidDate(v[0], v[1], v[2])) return false;
  out = TDateTime{v[0], v[1], v[2], 0, 0, 0, 0};
  return true;
}

}  // namespace support
