#pragma once
// The editor's name and version as the command line and the About box show them.
// Tests: tests/editor/command_line_test.cpp
#include <string>

namespace editor {

// "oltavo " + version.
std::string VersionLine(const std::string& version);

}  // namespace editor
