#pragma once
// Reads a script file as bytes into lines (a line ends at CR LF, CR or LF; nothing else is
// converted). Tests: tests/runner/script_oltavo_test.cpp
#include <string>
#include <vector>

namespace runner {

// False with the system's error text when the file cannot be read.
bool ReadScriptLines(const std::string& path, std::vector<std::string>& lines, std::string& error);

}  // namespace runner
