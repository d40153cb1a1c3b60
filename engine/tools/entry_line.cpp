/*
 * Writes one directory entry as a line: AppendEntryLine puts "ok", then passes each field to
 * AppendField, which adds a leading tab and escapes the field's content, then ends the line with
 * "\n".
 */
#include "engine/tools/entry_line.h"

namespace engine_tools {

namespace {

void AppendField(std::string& out, std::string_view text) {
  out.push_back('\t');
  for (char c : text) {
    switch (c) {
      case '\t': out.append("\\t"); break;
      case '\r': out.append("\\r"); break;
      case '\n': out.append("\\n"); break;
      // The backslash is doubled so a literal backslash followed by "t" is not read back as an
      // escaped tab.
      case '\\': out.append("\\\\"); break;
      default: out.push_back(c);
    }
  }
}

}  // namespace

void AppendEntryLine(std::string& out, const TEntryFields& entry) {
  out.append("ok");
  AppendField(out, entry.Name);
  AppendField(out, entry.IsDir ? "1" : "0");
  AppendField(out, entry.Size);
  AppendField(out, entry.DateTime);
  AppendField(out, entry.Attributes);
  AppendField(out, entry.LinkTarget);
  out.push_back('\n');
}

}  // namespace engine_tools
