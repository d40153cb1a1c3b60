#pragma once
// Byte-text helpers shared by every module. Texts are bytes (UTF-8 in practice); case folding
// touches ASCII letters only, and trimming removes the characters with codes 0 to 32.
// Tests: tests/support/text_test.cpp
#include <string>
#include <string_view>

namespace support {

char UpperChar(char c);
char LowerChar(char c);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view s);
// Case-insensitive search; returns npos when absent.
size_t FindText(std::string_view haystack, std::string_view needle, size_t from = 0);

bool IsBlank(char c);  // codes 0 to 32
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Every occurrence of `from` (case-sensitive) replaced by `to`, left to right.
std::string ReplaceText(std::string_view s, std::string_view from, std::string_view to);

// The runner's " = " rule for "name = value" statements: "HOST = x" and "PORT =21" become
// "HOST=x" and "PORT=21". Only the first blank is looked at. The editor's syntax check applies
// it too, so that it accepts what the runner runs.
void JoinEquals(std::string& text);

// Decimal integer of a trimmed text; false when the text is not exactly an integer.
bool TryParseInt(std::string_view s, long long& out);

}  // namespace support
