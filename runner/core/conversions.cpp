/*
 * Converts statement texts to integers and dates. TryStrToInt does the parsing and reports failure
 * with false. StrToInt and StrToDate throw ERunnerError with the offending text quoted in the
 * message.
 */
#include "runner/core/conversions.h"

#include <charconv>

#include "runner/core/runner_error.h"

namespace runner {

bool TryStrToInt(std::string_view text, long long& out) {
  if (text.empty()) return false;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // The hex prefix is read after the sign, so "-$FF" is -255. "$-FF" fails, because from_chars
  // into an unsigned value rejects the "-".
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  unsigned long long magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // from_chars stops at the first character it cannot use, so "12 " or "1_0" fail the end check.
  // ec also catches magnitudes beyond 64 unsigned bits.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  constexpr unsigned long long kMax = 9223372036854775807ULL;
  // The negative bound is one larger: "-9223372036854775808" passes while "9223372036854775808"
  // fails.
  if (magnitude > kMax + (negative ? 1 : 0)) return false;
  // Through unsigned arithmetic so that -9223372036854775808 does not overflow.
  out = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
  return true;
}

long long StrToInt(std::string_view text) {
  long long value = 0;
  if (!TryStrToInt(text, value)) throw ERunnerError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

support::TDateTime StrToDate(std::string_view text) {
  support::TDateTime date;
  if (!support::ParseDate(text, date)) throw ERunnerError("'" + std::string(text) + "' is not a valid date");
  return date;
}

}  // namespace runner
