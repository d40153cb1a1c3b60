/*
 * Counts, reads and replaces fields of a separator-delimited text, counted from 1; SetField
 * rebuilds the whole text field by field through ExtractField.
 */
#include "support/fields.h"

#include <algorithm>
#include <vector>

#include "support/text.h"

namespace support {

int FieldCount(std::string_view text, char separator) {
  if (TrimRight(text).empty()) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), separator));
}

std::string ExtractField(int n, std::string_view text, char separator) {
  if (n < 1 || n > FieldCount(text, separator)) return {};
  size_t start = 0;
  // n was checked against FieldCount, so each find hits a separator. For "a,b,,c" and n = 3, start
  // goes 0 → 2 → 4, end is 4, and the field is empty.
  for (int i = 1; i < n; ++i) start = text.find(separator, start) + 1;
  const size_t end = text.find(separator, start);
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string SetField(int n, std::string_view text, std::string_view value, char separator) {
  // Rebuilding pads a short text with empty fields: SetField(4, "a,b", "x", ',') gives "a,b,,x".
  const int count = std::max(n, FieldCount(text, separator));
  std::string out;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) out += separator;
    out += i == n ? std::string(value) : ExtractField(i, text, separator);
  }
  return out;
}

}  // namespace support
