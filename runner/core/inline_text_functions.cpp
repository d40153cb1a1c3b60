// Inline text functions: LOWER( UPPER( SUBSTR( POSITION( LENGTH( and //n// codes.
#include "runner/core/conversions.h"
#include "runner/core/inline_functions.h"
#include "runner/core/text_routines.h"
#include "support/fields.h"
#include "support/text.h"

namespace runner {

namespace {

// Each round removes the name, converts the text up to the next ")" and removes that ")". It then
// searches again from the start, so later calls are found too. A name at the very end with nothing
// after it is just removed, and the loop goes on; every round shortens the text.
void ApplyCase(std::string& s, std::string_view name, char (*convert)(char)) {
  for (size_t pos = support::FindText(s, name); pos != std::string::npos; pos = support::FindText(s, name)) {
    s.erase(pos, name.size());
    size_t end = s.find(')', pos);
    if (end == std::string::npos) {
      if (s.size() == pos) continue;
      end = s.size() - 1;  // the last character stands in for the missing ")"
    }
    for (size_t i = pos; i < end; ++i) s[i] = convert(s[i]);
    s.erase(end, 1);
  }
}

// The arguments of a function that ends the statement: everything after the name but the last
// character (the closing parenthesis).
std::string TrailingArguments(const std::string& s, size_t pos, size_t nameLength) {
  std::string args = s.substr(pos + nameLength);
  if (!args.empty()) args.pop_back();
  return args;
}

std::string Argument(const std::string& args, int n) {
  return StripQuotes(support::Trim(support::ExtractField(n, args, ',')));
}

// count bytes from `start` (from 1); a start below 1 counts from the first byte.
std::string Copy(const std::string& s, long long start, long long count) {
  if (start < 1) start = 1;
  // Copy("abcdef", 0, 3) gives "abc" because start becomes 1; start 7 gives an empty text, and a
  // count past the end stops at the last byte.
  if (count <= 0 || start > static_cast<long long>(s.size())) return std::string();
  return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string ApplyCaseFunctions(const std::string& text) {
  std::string s = text;
  ApplyCase(s, "LOWER(", support::LowerChar);
  ApplyCase(s, "UPPER(", support::UpperChar);
  return s;
}

std::string ApplySubstr(const std::string& text) {
  std::string s = text;
  constexpr std::string_view kName = "SUBSTR(";
  // Each round leaves a shorter text, so the loop ends.
  for (size_t pos = support::FindText(s, kName); pos != std::string::npos; pos = support::FindText(s, kName)) {
    const std::string args = TrailingArguments(s, pos, kName.size());
    const std::string value = Argument(args, 1);
    // Start and count are not unquoted; a bad number throws from StrToInt and fails the statement.
    const long long start = StrToInt(support::Trim(support::ExtractField(2, args, ',')));
    const long long count = StrToInt(support::Trim(support::ExtractField(3, args, ',')));
    // "X SUBSTR(hello, 2, 3)" has the arguments "hello, 2, 3" once the last character goes, so the
    // statement becomes "X ell".
    s = s.substr(0, pos) + Copy(value, start, count);
  }
  return s;
}

std::string ApplyPosition(const std::string& text) {
  constexpr std::string_view kName = "POSITION(";
  const size_t pos = support::FindText(text, kName);
  if (pos == std::string::npos) return text;
  const std::string args = TrailingArguments(text, pos, kName.size());
  const std::string needle = Argument(args, 1);
  const std::string haystack = Argument(args, 2);
  // An empty needle gives 0 instead of a match at the first byte. POSITION(lo, hello) gives 4:
  // "lo" is found at index 3, plus 1.
  const size_t at = needle.empty() ? std::string::npos : haystack.find(needle);
  return text.substr(0, pos) + std::to_string(at == std::string::npos ? 0 : at + 1);
}

std::string ApplyLength(const std::string& text) {
  constexpr std::string_view kName = "LENGTH(";
  const size_t pos = support::FindText(text, kName);
  if (pos == std::string::npos) return text;
  // Counts the bytes of everything after the name, less the last character, once StripQuotes has
  // run on it.
  return text.substr(0, pos) + std::to_string(StripQuotes(TrailingArguments(text, pos, kName.size())).size());
}

std::string ApplyCharCodes(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "//") == 0) {
      size_t digits = 0;
      while (digits < 4 && i + 2 + digits < text.size() && IsDigit(text[i + 2 + digits])) ++digits;
      const size_t close = i + 2 + digits;
      if (digits >= 1 && digits <= 3 && text.compare(close, 2, "//") == 0) {
        const int code = std::stoi(text.substr(i + 2, digits));
        // A value above 255, such as //300//, is not a code and is copied unchanged.
        if (code <= 255) {
          out += static_cast<char>(code);
          i = close + 2;
          continue;
        }
      }
    }
    // When there is no code here, one byte is copied and the search resumes at the next byte. So
    // in ///65// the code that starts at the second slash still becomes "A".
    out += text[i++];
  }
  return out;
}

}  // namespace runner
