#pragma once
// Dates as listings of the Unix kind write them, told by their shape among a line's words:
// «Mar 12 14:05», «Jan  5  1999», «Oct 08, 2002 09:47», «09-26 2000», «09-26 13:45»,
// «2005-06-07 21:22», «1999/10/12 17:12», «24-04-2003 17:12», «2004.07.15», «01-jun-99»,
// «Feb-28-1998 05:23:30», «26. Juli, 20:10». The date is what tells where the size ends and
// the name begins, so a shape counts only when every part of it is valid: a line whose date
// cannot be found is left unread rather than cut at a guessed place.
// Tests: tests/engine/listing_date_forms_test.cpp and the parser's tables.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/listing_words.h"
#include "support/date_time.h"

namespace engine {

// Month 1-12 of a month name as listings write it: English, three letters or "June", "July",
// "Sept", any case, and the German "Mai", "Mrz", "Okt", "Dez"; a trailing "." or "," is
// allowed. 0 for any other word.
int ListingMonth(std::string_view word);

enum class TDateShape {
  Known,         // every part read: a month by its name or number, a valid day, time or year
  AnyMonthWord,  // «word DD time|year» or «DD. word time|year» with a month name we do not
                 // know (a server in another language): the default date, the layout still
                 // clear
};

// Reads a date whose first word is word k of w. On success `out` holds its text and `next`
// is the first word after it (a time that follows a full date belongs to it).
bool ReadListingDate(const TListingWords& w, size_t k, TDateShape shape,
                     const support::TDateTime& now, size_t& next, std::string& out);

}  // namespace engine
