/*
 * Builds the settings once from the defaults and environment overrides, and widens short years
 * with a fixed window.
 */
#include "support/regional.h"

#include <cstdlib>

namespace support {

namespace {

TRegionalSettings LoadSettings() {
  TRegionalSettings s;
  // An empty variable counts as unset; for the decimal separator only the first character is used.
  if (const char* v = std::getenv("CORVANE_SHORT_DATE_FORMAT"); v != nullptr && *v != '\0')
    s.ShortDateFormat = v;
  if (const char* v = std::getenv("CORVANE_LONG_TIME_FORMAT"); v != nullptr && *v != '\0')
    s.LongTimeFormat = v;
  if (const char* v = std::getenv("CORVANE_DECIMAL_SEPARATOR"); v != nullptr && *v != '\0')
    s.DecimalSeparator = v[0];
  // The separators are the first non-letter of each format.
  for (char c : s.ShortDateFormat)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) { s.DateSeparator = c; break; }
  for (char c : s.LongTimeFormat)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) { s.TimeSeparator = c; break; }
  return s;
}

}  // namespace

const TRegionalSettings& Regional() {
  // Built on the first call only, so later changes to the environment are not seen.
  static const TRegionalSettings settings = LoadSettings();
  return settings;
}

int NormalizeYear(int year) {
  if (year < 0 || year >= 1900) return year;
  // For example, 68 gives 2068, 69 gives 1969 and 150 gives 2050.
  if (year <= 68) return year + 2000;
  if (year <= 99) return year + 1900;
  return year + 1900;
}

}  // namespace support
