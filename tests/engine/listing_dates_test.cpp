/*
 * Tests the date readers behind the listing parser. ParseUnixDate, ParseDosDate and EplfDate
 * return text and fall back to "1980-01-01" on unreadable input. ParseVmsDate and ParseNumericDate
 * instead return false and leave their output as it was. A date whose time is midnight comes out
 * as the date alone, as "1999-01-05" and "1970-01-01" show. FormatListingDate is checked against
 * support::DateTimeText, and SetListingDate against an impossible date.
 */
#include "engine/listing_dates.h"

#include <gtest/gtest.h>

using namespace engine;
using support::TDateTime;

namespace {
// Every Unix date without a year is placed relative to this moment, noon on 2025-06-15, so the
// expected years stay fixed.
const TDateTime kNow{2025, 6, 15, 12, 0, 0, 0};
}

TEST(ListingDates, UnixDates) {
  struct {
    const char* text;
    const char* expected;
  } const cases[] = {
      {"Mar 12 14:05", "2025-03-12 14:05:00"},
      {"Jun 17 12:00", "2025-06-17 12:00:00"},  // exactly two days ahead
      {"Jun 17 12:01", "2024-06-17 12:01:00"},  // more than two days ahead
      {"Dec 31 23:59", "2024-12-31 23:59:00"},
      {"Jan 5 1999", "1999-01-05"},
      {"Jan 05 2026", "2026-01-05"},  // the year window leaves four-digit years alone
      {"Sep 1 99", "1999-09-01"},
      {"Sep 1 68", "2068-09-01"},
      {"Apr 1 2000", "2000-04-01"},
      {"Aug 1 2000", "2000-08-01"},
      {"Jul 1 2000", "2000-07-01"},
      {"Jun 1 2000", "2000-06-01"},
      {"May 1 2000", "2000-05-01"},
      {"Oct 1 2000", "2000-10-01"},
      {"Nov 1 2000", "2000-11-01"},
      {"Feb 1 2000", "2000-02-01"},
      {"Mar 1 9:30", "2025-03-01 09:30:00"},
      {"Mar 1 25:30", "2025-03-01"},        // unreadable time: midnight
      {"Feb 30 2000", "1980-01-01"},
      {"Mar xx 2000", "1980-01-01"},
      {"mar 1 2000", "1980-01-01"},         // month letters are read as listings write them
      {"Mar 1 12345", "1980-01-01"},
      {"Mar", "1980-01-01"},
      {"", "1980-01-01"},
  };
  // A missing year means the current year unless the date lies more than two days ahead. Jun 17
  // 12:00 is exactly 48 hours after kNow and stays in 2025, while 12:01 falls back to 2024.
  // Two-digit years split as 99 to 1999 and 68 to 2068. A bad day, a lowercase month or a
  // five-digit year gives the default date, but a bad time only drops to midnight.
  for (const auto& c : cases) EXPECT_EQ(ParseUnixDate(c.text, kNow), c.expected) << c.text;
}

TEST(ListingDates, DosDates) {
  struct {
    const char* date;
    const char* time;
    const char* expected;
  } const cases[] = {
      {"03-12-99", "02:05PM", "1999-03-12 14:05:00"},
      {"03-12-99", "02:05AM", "1999-03-12 02:05:00"},
      {"03-12-99", "12:05AM", "1999-03-12 00:05:00"},
      {"03-12-99", "12:05PM", "1999-03-12 12:05:00"},
      {"03-12-99", "14:05", "1999-03-12 14:05:00"},
      {"03-12-2024", "00:00", "2024-03-12"},
      {"03-12-20", "10:00", "2020-03-12 10:00:00"},  // not 1920 nor 1926
      {"xx-xx-xx", "xx", "1980-01-01"},
      {"13-40-99", "10:00", "1980-01-01"},
  };
  // The 12-hour cases pin the edge hours: 12:05AM reads as 00:05, 12:05PM stays 12:05, and 02:05PM
  // becomes 14:05. The year 20 must read as 2020.
  for (const auto& c : cases)
    EXPECT_EQ(ParseDosDate(c.date, c.time), c.expected) << c.date << " " << c.time;
}

// Seconds since 1970. 253402300799 is the last second of 9999 and the highest value accepted; one
// second more, a negative count or empty text gives the default date.
TEST(ListingDates, EplfSeconds) {
  EXPECT_EQ(EplfDate("825718503"), "1996-03-01 22:15:03");
  EXPECT_EQ(EplfDate("0"), "1970-01-01");
  EXPECT_EQ(EplfDate("253402300799"), "9999-12-31 23:59:59");
  EXPECT_EQ(EplfDate("253402300800"), "1980-01-01");
  EXPECT_EQ(EplfDate("-1"), "1980-01-01");
  EXPECT_EQ(EplfDate(""), "1980-01-01");
}

// The two readers share one signature, so a single table drives both; a nullptr expectation means
// the reader must return false.
TEST(ListingDates, VmsAndNumericDates) {
  using TReader = bool (*)(std::string_view, std::string_view, std::string&);
  struct {
    TReader read;
    const char* date;
    const char* time;
    const char* expected;  // nullptr: not read
  } const cases[] = {
      {ParseVmsDate, "12-MAR-1999", "14:05:03", "1999-03-12 14:05:03"},
      {ParseVmsDate, "8-sep-1996", "16:09:12.34", "1996-09-08 16:09:12"},
      {ParseVmsDate, "1-JAN-99", "", "1999-01-01"},
      {ParseVmsDate, "12-XYZ-1999", "14:05", nullptr},
      {ParseVmsDate, "31-FEB-1999", "14:05", nullptr},
      {ParseVmsDate, "12-MAR-1999", "noon", nullptr},
      {ParseNumericDate, "1998-10-19", "12:54:25", "1998-10-19 12:54:25"},
      {ParseNumericDate, "1998/10/19", "", "1998-10-19"},
      {ParseNumericDate, "4/20/93", "", "1993-04-20"},
      {ParseNumericDate, "4/20", "", nullptr},
      {ParseNumericDate, "Mar", "", nullptr},
      {ParseNumericDate, "13/20/93", "", nullptr},
  };
  for (const auto& c : cases) {
    // The sentinel shows that a failed read writes nothing to out, and that a successful one
    // replaces it whole.
    std::string out = "unchanged";
    EXPECT_EQ(c.read(c.date, c.time, out), c.expected != nullptr) << c.date;
    EXPECT_EQ(out, c.expected ? c.expected : "unchanged") << c.date;
  }
}

TEST(ListingDates, DirectTextMatchesTheRegionalFormatter) {
  const TDateTime dates[] = {{2025, 3, 12, 14, 5, 0},  {1999, 1, 5, 0, 0, 0},
                             {2000, 2, 29, 0, 0, 1},   {1900, 1, 1, 23, 59, 59},
                             {9999, 12, 31, 0, 1, 0},  {1980, 10, 9, 9, 9, 9}};
  // Covers a leap day, 1900, 9999 and one-digit fields, so the direct formatter and the regional
  // one must agree on padding and on dropping a midnight time.
  for (const auto& t : dates) EXPECT_EQ(FormatListingDate(t), support::DateTimeText(t));
  // out starts longer than any date, so SetListingDate must replace the whole text, not just its
  // start. 2025 has no 29 February, so the default date is written.
  std::string out = "long enough to hold a date already";
  SetListingDate(TDateTime{2025, 2, 29}, out);
  EXPECT_EQ(out, "1980-01-01");
}
