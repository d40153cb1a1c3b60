#pragma once
// Splits a command text into program and arguments the way a Windows command line is split,
// so scripts keep their quoting: blanks (codes 0 to 32) separate arguments, double quotes
// group (and may start mid-argument: a"b c"d gives ab cd), "" inside quotes is one literal
// quote, "" alone is an empty argument, an unterminated quote runs to the end. Backslashes are
// ordinary characters. No shell is involved anywhere.
// Tests: tests/support/command_split_test.cpp
#include <string>
#include <string_view>
#include <vector>

namespace support {

std::vector<std::string> SplitCommandLine(std::string_view text);
// The inverse: every argument in double quotes, an inner quote doubled, so that
// SplitCommandLine gives back exactly `args`.
std::string JoinCommandLine(const std::vector<std::string>& args);

}  // namespace support
