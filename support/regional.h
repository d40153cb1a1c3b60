#pragma once
// Regional settings: the date, time and number formats every module prints and reads with,
// and the year window that widens short years. The formats are fixed (not the locale's) so
// that transcripts and scripts behave the same on every machine; users who want others set
// CORVANE_SHORT_DATE_FORMAT, CORVANE_LONG_TIME_FORMAT or CORVANE_DECIMAL_SEPARATOR.
// Tests: tests/support/regional_test.cpp
#include <string>

namespace support {

struct TRegionalSettings {
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string LongTimeFormat = "hh:nn:ss";
  char DecimalSeparator = '.';
  char DateSeparator = '-';
  char TimeSeparator = ':';
};

// The settings in force: the defaults above with the environment overrides applied
// (read once, on first use).
const TRegionalSettings& Regional();

// Year window: a year from 1900 on stays as it is; 0-68 become 2000-2068, 69-99 become
// 1969-1999; 100-1899 gain 1900. Negative years are returned unchanged.
int NormalizeYear(int year);

}  // namespace support
