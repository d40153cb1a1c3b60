#pragma once
// The day numbers of DATETOJULIAN( and JULIANTODATE(: a count of days that scripts store and
// compare (1 January 2000 is 730135, one more per day).
// Tests: tests/runner/day_numbers_test.cpp
#include <optional>

#include "support/date_time.h"

namespace runner {

long long DayNumber(int day, int month, int year);
// The date of a day number; none when it falls outside the years 1 to 9999.
std::optional<support::TDateTime> DateOfDayNumber(long long number);

}  // namespace runner
