#pragma once
// Fields of a delimited text ("a,b,,c"), counted from 1.
// Tests: tests/support/fields_test.cpp
#include <string>
#include <string_view>

namespace support {

// 0 for a text that is empty after removing trailing blanks, else 1 + the separator count.
int FieldCount(std::string_view text, char separator);
// Field n (from 1); empty when n is out of range. Not trimmed.
std::string ExtractField(int n, std::string_view text, char separator);
// The text rebuilt from fields 1 .. max(n, FieldCount) with field n replaced by `value`.
std::string SetField(int n, std::string_view text, std::string_view value, char separator);

}  // namespace support
