#pragma once
// The conversions statements make of their texts: integers and dates. Conversion errors are
// statement errors (ERunnerError) with the message scripts have always seen.
// Tests: tests/runner/conditions_test.cpp, tests/runner/inline_functions_test.cpp
#include <string>
#include <string_view>

#include "support/date_time.h"

namespace runner {

// An optional sign, then decimal digits, or "$" or "0x" and hexadecimal digits; no blanks.
// False when the text is not such an integer or does not fit 64 bits.
bool TryStrToInt(std::string_view text, long long& out);
// As TryStrToInt; throws "'text' is not a valid integer value".
long long StrToInt(std::string_view text);
// A date in the short date format; a two-digit year goes through the year window, a year
// written in full stays as written (the window would move 1850 to 3750). Throws
// "'text' is not a valid date".
support::TDateTime StrToDate(std::string_view text);

}  // namespace runner
