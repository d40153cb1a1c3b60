/*
 * Checks the conversion between calendar dates and day numbers in both directions. It compares
 * against fixed known values and against the original floating-point formula wherever that formula
 * is exact. It also walks the calendar to show each date gets its own strictly increasing number
 * that converts back to the same date, and shows that numbers outside years 1 to 9999 give no
 * date.
 */
#include "runner/core/day_numbers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace runner;

namespace {

// The formula the numbers were first defined by; exact from 1900-03-01 to 2100-02-28.
long long FormulaDayNumber(int d, int m, int y) {
  // Worked for 2000-01-01: trunc(30.57) is 30, trunc(730500 - 395.25) is 730104, and adding the
  // day gives 730135, which matches the table below.
  long long n = static_cast<long long>(std::trunc(30.57L * m)) +
                static_cast<long long>(std::trunc(365.25L * y - 395.25L)) + d;
  // Every fourth year counts as leap here, so 1900 and 2100 get a 29 February they lack. For
  // 1900-02-28 this gives 61 + 693579 + 28 = 693668, one below the real 693669.
  if (m > 2) n -= (y % 4 == 0) ? 1 : 2;
  return n;
}

// Each row is checked both ways, with the date packed as YYYYMMDD for one comparison. The first
// day of year 1 is number 16.
TEST(DayNumbers, KnownDays) {
  struct Case {
    int d, m, y;
    long long n;
  } cases[] = {
      {1, 1, 2000, 730135},  {31, 12, 1999, 730134}, {29, 2, 2000, 730194},
      {1, 3, 2000, 730195},  {1, 3, 1900, 693670},   {28, 2, 1900, 693669},  // formula: 693668
      {28, 2, 2100, 766718}, {1, 3, 2100, 766719},  // formula: 766720
      {1, 1, 1, 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayNumber(c.d, c.m, c.y), c.n) << c.y << "-" << c.m << "-" << c.d;
    const auto date = DateOfDayNumber(c.n);
    ASSERT_TRUE(date.has_value()) << c.n;
    EXPECT_EQ(date->Year * 10000 + date->Month * 100 + date->Day, c.y * 10000 + c.m * 100 + c.d);
  }
}

// The skipped months are the ones around the false leap days in 1900 and 2100, where the formula
// is off by one.
TEST(DayNumbers, SameAsTheFormulaWhereItIsExact) {
  for (int y = 1900; y <= 2100; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= support::DaysInMonth(y, m); ++d) {
        if ((y == 1900 && m <= 2) || (y == 2100 && m > 2)) continue;
        ASSERT_EQ(DayNumber(d, m, y), FormulaDayNumber(d, m, y)) << y << "-" << m << "-" << d;
      }
}

TEST(DayNumbers, OneNumberPerDayBothWays) {
  // Starts from 31 December of year 0, so that 1 January of year 1 must already come out higher.
  long long previous = DayNumber(31, 12, 0);
  // Every year near 1900 to 2100 is walked, and elsewhere every 37th, to keep the loop short.
  for (int y = 1; y <= 9999; y += (y < 1890 || y > 2110) ? 37 : 1)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= support::DaysInMonth(y, m); ++d) {
        const long long n = DayNumber(d, m, y);
        const auto date = DateOfDayNumber(n);
        ASSERT_TRUE(date.has_value()) << n;
        ASSERT_TRUE(date->Year == y && date->Month == m && date->Day == d) << y << "-" << m << "-" << d;
        ASSERT_GT(n, previous);
        previous = n;
      }
}

TEST(DayNumbers, NumbersOutsideTheCalendarHaveNoDate) {
  // 15 is the day before 1 January of year 1, and one past 9999-12-31 is the other edge. Both
  // edges, zero, negatives and huge values of either sign all give no date.
  for (long long n : {15LL, 0LL, -5LL, DayNumber(31, 12, 9999) + 1, 9'000'000'000'000LL, -9'000'000'000'000LL})
    EXPECT_FALSE(DateOfDayNumber(n).has_value()) << n;
  EXPECT_TRUE(DateOfDayNumber(DayNumber(1, 1, 1)).has_value());
}

}  // namespace
