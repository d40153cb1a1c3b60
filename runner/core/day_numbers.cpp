#include "runner/core/day_numbers.h"

namespace runner {

namespace {

// The numbers come from an older formula, N = Int(30.57 m) + Int(365.25 y - 395.25) + d less 1
// or 2 after February, whose values scripts have stored. It counts every fourth year as a leap
// year, so it is exact only from 1900-03-01 to 2100-02-28: outside, it skips or repeats numbers
// and its inverse returns other dates. Counting on the real calendar with the formula's offset
// gives the same numbers inside that range and a sound one-to-one count outside it.
constexpr long long kOffset = 719178;  // the formula's 730135 for 2000-01-01 less its civil day

}  // namespace

long long DayNumber(int day, int month, int year) { return support::DaysFromCivil(year, month, day) + kOffset; }

std::optional<support::TDateTime> DateOfDayNumber(long long number) {
  // Keeps the civil arithmetic far from overflow; the year check below is the real limit.
  if (number < -1'000'000'000LL || number > 1'000'000'000LL) return std::nullopt;
  const support::TDateTime dt = support::CivilFromDays(number - kOffset);
  if (dt.Year < 1 || dt.Year > 9999) return std::nullopt;
  return dt;
}

}  // namespace runner
