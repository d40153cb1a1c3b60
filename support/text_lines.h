#pragma once
// Splitting a text file's bytes into lines the way the script runner and the editor both read
// scripts: a line ends at CR LF, CR or LF; nothing else is converted.
// Tests: tests/support/text_lines_test.cpp
#include <string>
#include <string_view>
#include <vector>

namespace support {

// A final line without a line end counts; a text ending in a line end has no extra empty line.
std::vector<std::string> SplitTextLines(std::string_view bytes);

}  // namespace support
