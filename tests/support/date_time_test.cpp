/*
 * Checks the support date routines: FormatDateTime's format letters, calendar arithmetic on day
 * counts from 1970-01-01, date text and parsing, an injectable clock, and widening of short years.
 * Two fixed moments serve as inputs, and the seventh field holds milliseconds, as "zzz" giving
 * "042" shows.
 */
#include "support/date_time.h"

#include <gtest/gtest.h>

#include "support/regional.h"

using namespace support;

namespace {
const TDateTime kMorning{2000, 3, 7, 9, 5, 3, 42};    // a Tuesday
const TDateTime kAfternoon{2026, 12, 11, 14, 5, 0, 7};  // a Friday
}  // namespace

// 'm' right after 'h' means minutes, and text in single or double quotes is copied literally. "c"
// prints the date and the time but drops a midnight time. Characters that are not format letters
// are copied as they are.
TEST(FormatDateTime, FormatLetters) {
  struct Case {
    const char* format;
    TDateTime dt;
    const char* expected;
  } cases[] = {
      {"yyyy-mm-dd", kMorning, "2000-03-07"},
      {"d.m.yy", kMorning, "7.3.00"},
      {"dd.mm.yyyy", kMorning, "07.03.2000"},
      {"ddd dddd", kMorning, "Tue Tuesday"},
      {"mmm mmmm", kAfternoon, "Dec December"},
      {"hh:nn:ss.zzz", kMorning, "09:05:03.042"},
      {"h:n:s z", kMorning, "9:5:3 42"},
      {"hh:mm", kAfternoon, "14:05"},  // m right after h is minutes
      {"hhmm", kAfternoon, "1405"},
      {"h:nn am/pm", kAfternoon, "2:05 pm"},
      {"h:nn AM/PM", kMorning, "9:05 AM"},
      {"hh a/p", kAfternoon, "02 p"},
      {"yyyy'mm'dd", kMorning, "2000mm07"},
      {"\"at\" hh", kMorning, "at 09"},
      {"yyyy/mm/dd", kMorning, "2000-03-07"},  // '/' is the date separator
      {"c", kAfternoon, "2026-12-11 14:05:00"},
      {"c", TDateTime{2026, 1, 2, 0, 0, 0, 0}, "2026-01-02"},
      {"ddddd", kMorning, "2000-03-07"},
      {"x#q", kMorning, "x#q"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.dt), c.expected) << c.format;
}

// The three-argument form reports an unterminated quote by returning false.
TEST(FormatDateTime, UnterminatedQuoteIsRejected) {
  std::string out;
  EXPECT_FALSE(FormatDateTime("yyyy'mm", kMorning, out));
}

TEST(Calendar, DaysAndWeekdays) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(CivilFromDays(DaysFromCivil(2024, 2, 29)), (TDateTime{2024, 2, 29, 0, 0, 0, 0}));
  // Sunday counts as 1, so Friday is 6.
  EXPECT_EQ(DayOfWeek(2026, 12, 11), 6);  // Friday
  EXPECT_EQ(DayOfWeek(2000, 1, 2), 1);    // Sunday
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  // 1900 is divisible by 100 but not by 400, so it had no 29 February.
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_FALSE(IsValidDate(2026, 13, 1));
}

TEST(Dates, TextForms) {
  EXPECT_EQ(DateText(kAfternoon), "2026-12-11");
  EXPECT_EQ(DateTimeText(kAfternoon), "2026-12-11 14:05:00");
  EXPECT_EQ(DateTimeText(TDateTime{2026, 12, 11, 0, 0, 0, 0}), "2026-12-11");
  TDateTime dt;
  ASSERT_TRUE(ParseDate("2026-12-11", dt));
  EXPECT_EQ(dt, (TDateTime{2026, 12, 11, 0, 0, 0, 0}));
  // Two-digit years are widened by the same window as NormalizeYear, so 26 gives 2026 and 75 gives
  // 1975.
  ASSERT_TRUE(ParseDate("26-1-2", dt));
  EXPECT_EQ(dt.Year, 2026);
  ASSERT_TRUE(ParseDate("75-1-2", dt));
  EXPECT_EQ(dt.Year, 1975);
  EXPECT_FALSE(ParseDate("2026-02-30", dt));
  EXPECT_FALSE(ParseDate("2026-12", dt));
  EXPECT_FALSE(ParseDate("today", dt));
}

TEST(Dates, NowCanBeInjected) {
  SetNowForTesting(kMorning);
  EXPECT_EQ(NowLocal(), kMorning);
  SetNowForTesting(std::nullopt);
  // After the reset the real clock answers; the bound only shows it is no longer the injected year
  // 2000.
  EXPECT_GE(NowLocal().Year, 2024);
}

TEST(YearWindow, WidensShortYearsAndKeepsFullOnes) {
  struct Case {
    int in, out;
  } cases[] = {{0, 2000},     {26, 2026},   {68, 2068},   {69, 1969}, {99, 1999},
               {100, 2000},   {126, 2026},  {1900, 1900}, {2026, 2026},
               {2099, 2099}};
  // 0 to 68 map to 20xx, and 69 to 99 map to 19xx. The three-digit values 100 and 126 give 2000
  // and 2026, and four-digit years stay as they are.
  for (const auto& c : cases) EXPECT_EQ(NormalizeYear(c.in), c.out) << c.in;
}
