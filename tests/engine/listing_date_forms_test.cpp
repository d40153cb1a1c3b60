// The date shapes that anchor a Unix-form line: what each reads to, where it ends, and the
// near misses it must refuse (a refused shape leaves the line unread, never cut elsewhere).
#include "engine/listing_date_forms.h"

#include <gtest/gtest.h>

#include <string>

using engine::ListingMonth;
using engine::ReadListingDate;
using engine::TDateShape;
using engine::TListingWords;

namespace {

// Read at 15 June 2025, noon, like the parser's tables.
const support::TDateTime kNow{2025, 6, 15, 12, 0, 0, 0};

struct TDateCase {
  std::string Words;  // the date and the name after it
  TDateShape Shape;
  bool Ok;
  std::string Text = {};
  size_t Next = 0;
};

}  // namespace

TEST(ListingDateForms, Shapes) {
  const TDateCase cases[] = {
      {"Mar 12 14:05 name", TDateShape::Known, true, "2025-03-12 14:05:00", 3},
      {"JUN 20 10:00 name", TDateShape::Known, true, "2024-06-20 10:00:00", 3},
      {"Sept 3 2001 name", TDateShape::Known, true, "2001-09-03", 3},
      {"Oct 08, 2002 09:47 name", TDateShape::Known, true, "2002-10-08 09:47:00", 4},
      {"Oct 08 2002 09:47 name", TDateShape::Known, true, "2002-10-08", 3},  // no comma
      {"09-26 2000 name", TDateShape::Known, true, "2000-09-26", 2},
      {"2005-06-07 name", TDateShape::Known, true, "2005-06-07", 1},
      {"2005-06-07 21:22:05 +0200 name", TDateShape::Known, true, "2005-06-07 21:22:05", 3},
      {"12/31/1999 23:59 name", TDateShape::Known, true, "1999-12-31 23:59:00", 2},
      {"31/12/1999 name", TDateShape::Known, true, "1999-12-31", 1},
      {"05.04.2003 name", TDateShape::Known, true, "2003-04-05", 1},
      {"01-JUN-2004 13:20 name", TDateShape::Known, true, "2004-06-01 13:20:00", 2},
      {"Feb-28-1998 05:23:30 name", TDateShape::Known, true, "1998-02-28 05:23:30", 2},
      {"26. Juli, 20:10 name", TDateShape::Known, true, "2024-07-26 20:10:00", 3},
      // near misses
      {"Mar 32 14:05 name", TDateShape::Known, false},
      {"Feb 30 2000 name", TDateShape::Known, false},
      {"Mar 12 24:00 name", TDateShape::Known, false},
      {"Mark 12 14:05 name", TDateShape::Known, false},
      {"13-01 2000 name", TDateShape::Known, false},
      {"2005-06 name", TDateShape::Known, false},
      {"2005-06/07 name", TDateShape::Known, false},
      {"1.2.3 name", TDateShape::Known, false},
      {"12:30 name", TDateShape::Known, false},
      {"Mar 12 4096 name", TDateShape::Known, false},  // no year of a listing
      {"10 mar 4096 name", TDateShape::AnyMonthWord, false},
      {"Mar 12", TDateShape::Known, false},  // the time ends the line: no name follows
      // a month name of another language: only by the layout, with the default date
      {"Mrt 12 14:05 name", TDateShape::Known, false},
      {"Mrt 12 14:05 name", TDateShape::AnyMonthWord, true, "1980-01-01", 3},
      {"12 Mrt 2003 name", TDateShape::AnyMonthWord, true, "1980-01-01", 3},
      {"Feb 30 2000 name", TDateShape::AnyMonthWord, true, "1980-01-01", 3},
      {"M4r 12 14:05 name", TDateShape::AnyMonthWord, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Words);
    const TListingWords w(c.Words);
    size_t next = 0;
    std::string text;
    ASSERT_EQ(ReadListingDate(w, 0, c.Shape, kNow, next, text), c.Ok);
    if (!c.Ok) continue;
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(next, c.Next);
  }
}

TEST(ListingDateForms, MonthNames) {
  const std::pair<const char*, int> cases[] = {
      {"Jan", 1},  {"jan", 1},   {"FEB.", 2}, {"Mrz", 3},  {"May", 5},  {"June", 6},
      {"Juni", 6}, {"July", 7},  {"Sept", 9}, {"Okt.", 10}, {"Dez", 12}, {"Dec,", 12},
      {"DEC", 12}, {"Janu", 0},  {"Ma", 0},   {"Mark", 0}, {"Marc", 0}, {"", 0},
      {"123", 0},  {"Sep9", 0},  {"Octo", 0},
  };
  for (const auto& [word, month] : cases) EXPECT_EQ(ListingMonth(word), month) << word;
}
