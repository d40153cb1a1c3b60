#pragma once
// The line the engine's tools print for one directory entry: "ok" and six tab-separated
// fields (name, 1 or 0 for a directory, size digits, date text, attributes, link target),
// with tab, CR, LF and backslash inside a field written as \t, \r, \n and \\.
// Tests: tests/engine/listing_tool_test.cpp, tests/engine/ftp_tool_test.cpp
#include <string>
#include <string_view>

namespace engine_tools {

struct TEntryFields {
  std::string_view Name;
  bool IsDir = false;
  std::string_view Size;  // digits only
  std::string_view DateTime;
  std::string_view Attributes;
  std::string_view LinkTarget;
};

// Appends the entry's line, with its "\n".
void AppendEntryLine(std::string& out, const TEntryFields& entry);

}  // namespace engine_tools
