/*
 * Reads statement arguments out of raw text: quote removal, splitting into blank-separated or
 * quoted arguments, case-insensitive replacing and number formatting. SplitArgs drives
 * TakeArgument one argument at a time, and every piece it returns has '' turned into a double
 * quote.
 */
#include "runner/core/text_routines.h"

#include <cmath>
#include <cstdio>

#include "support/regional.h"
#include "support/text.h"

namespace runner {

using support::Trim;

namespace {

std::string QuotesFromApostrophes(std::string_view s) { return support::ReplaceText(s, "''", "\""); }

// One argument from the start of `text` (already trimmed, a blank appended). Returns the
// argument and sets `rest` to what follows it.
std::string TakeArgument(std::string_view text, bool quoteDelimited, std::string_view& rest) {
  // Quote delimiting applies only when the caller found a double quote somewhere in the text; a
  // missing closing quote takes everything after the opening one.
  if (quoteDelimited && !text.empty() && text[0] == '"') {
    const size_t close = text.find('"', 1);
    if (close == std::string_view::npos) {
      rest = {};
      return Trim(text.substr(1));
    }
    rest = text.substr(close + 1);
    return Trim(text.substr(1, close - 1));
  }
  // The caller appends a blank, so the last argument is also ended by a blank, e.g. "b " gives "b"
  // with an empty rest.
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) {
    rest = {};
    return Trim(text);
  }
  rest = text.substr(blank + 1);
  return Trim(text.substr(0, blank));
}

}  // namespace

std::string Unquote(std::string_view text) {
  std::string t = Trim(text);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
  return QuotesFromApostrophes(t);
}

std::string StripQuotes(std::string_view text) {
  std::string t = Trim(text);
  if (!t.empty() && t.front() == '"') t.erase(0, 1);
  if (!t.empty() && t.back() == '"') t.pop_back();
  return QuotesFromApostrophes(t);
}

std::vector<std::string> SplitArgs(std::string_view text) {
  // Index 0 holds the empty text so that argument k is args[k].
  std::vector<std::string> args{std::string()};
  std::string rest = Trim(text);
  // Decided once for the whole text: one double quote anywhere makes every argument that starts
  // with a quote run to the next quote, e.g. `"my file" x` gives "my file" and "x".
  const bool quoted = rest.find('"') != std::string::npos;
  while (!rest.empty()) {
    const std::string current = rest + " ";
    std::string_view next;
    args.push_back(QuotesFromApostrophes(TakeArgument(current, quoted, next)));
    rest = Trim(next);
  }
  return args;
}

std::pair<std::string, std::string> SplitTwoArgs(std::string_view text) {
  const std::vector<std::string> args = SplitArgs(text);
  return {args.size() > 1 ? args[1] : std::string(), args.size() > 2 ? args[2] : std::string()};
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would match at every position, so the text comes back unchanged.
  if (from.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  for (;;) {
    // FindText does the case-insensitive match. The search resumes after the replaced span, so
    // "aa" with "a" to "ab" gives "abab" rather than growing without end.
    const size_t hit = support::FindText(text, from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string NumberText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";  // also for -0
  char buf[64];
  // %.15G keeps at most 15 significant digits and drops trailing zeros: 2.5 stays "2.5", while
  // 1e20 prints "1E+20".
  std::snprintf(buf, sizeof buf, "%.15G", value);
  std::string s = buf;
  // "1E+20" -> "1E20", "1E-05" -> "1E-5".
  const size_t e = s.find('E');
  if (e != std::string::npos) {
    std::string mantissa = s.substr(0, e);
    const char sign = s[e + 1];
    std::string digits = s.substr(e + 2);
    while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    s = mantissa + "E" + (sign == '-' ? "-" : "") + digits;
  }
  // The decimal point follows the regional settings, so with ',' the value 2.5 becomes "2,5".
  const char sep = support::Regional().DecimalSeparator;
  if (sep != '.')
    for (auto& c : s)
      if (c == '.') c = sep;
  return s;
}

}  // namespace runner
