/*
 * Produces and edits freedesktop text: the runner's desktop entry, the script MIME package, single
 * keys of a desktop entry, and the [Default Applications] group of mimeapps.list. Edits split the
 * text into lines and use FindKey to locate the first matching key line in a group and parse its
 * ";" list. Only that line is rebuilt with KeyLine before the lines are joined again.
 * QuoteExecArgument quotes one Exec argument, and SplitExecValue undoes key file escapes and
 * splits a value back into arguments.
 */
#include "editor/core/desktop_entry.h"

#include <algorithm>

#include "editor/core/script_file.h"
#include "support/text.h"

namespace editor {

namespace {

constexpr std::string_view kDefaultsGroup = "[Default Applications]";

// Splits on '\n' only, keeping any '\r'. "a\n\nb" gives {"a", "", "b"}, "a\n" gives {"a"} with no
// empty last line, and empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  // Every line gets a '\n', so the joined text always ends with one, even when the input did not.
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// The key file string escapes: \s \n \t \r \\ (any other escaped character is kept as it is).
std::string UnescapeKeyFileString(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is copied as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    // "a\sb" becomes "a b", and an escaped ';' becomes a plain ';'.
    switch (const char c = value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      default: out += c; break;
    }
  }
  return out;
}

struct TKeyLine {
  std::size_t Index;
  std::vector<std::string> Ids;
};

// The line of `key` in `group` (the first one: later duplicates are not read by anyone).
std::optional<TKeyLine> FindKey(const std::vector<std::string>& lines, std::string_view group,
                                std::string_view key) {
  bool inGroup = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = support::Trim(lines[i]);
    // A section header ends the previous group; the group is matched against the trimmed header
    // text.
    if (line.starts_with('[')) {
      inGroup = line == group;
      continue;
    }
    const auto eq = line.find('=');
    // The key is compared exactly after trimming, and lines without '=' are skipped.
    if (!inGroup || eq == std::string::npos || support::Trim(line.substr(0, eq)) != key) continue;
    TKeyLine found{i, {}};
    // Empty items are dropped: "a.desktop;;b.desktop ;" gives {"a.desktop", "b.desktop"}.
    for (std::string_view ids = std::string_view(line).substr(eq + 1); !ids.empty();) {
      const auto semi = ids.find(';');
      std::string id = support::Trim(ids.substr(0, semi));
      if (!id.empty()) found.Ids.push_back(std::move(id));
      if (semi == std::string_view::npos) break;
      ids.remove_prefix(semi + 1);
    }
    return found;
  }
  return std::nullopt;
}

std::string KeyLine(std::string_view mime, const std::vector<std::string>& ids) {
  // Every id is followed by ';', so a mime with ids a and b gives "mime=a;b;".
  std::string line = std::string(mime) + "=";
  for (const auto& id : ids) line += id + ";";
  return line;
}

}  // namespace

std::optional<std::string> QuoteExecArgument(std::string_view arg) {
  // Text rejected here cannot be written into a desktop entry at all, so the caller gets nullopt
  // instead of a damaged Exec line.
  if (!IsValidUtf8(arg) || arg.find('\0') != std::string_view::npos) return std::nullopt;
  std::string quoted = "\"";
  for (char c : arg) {
    // These four characters are escaped inside double quotes. '%' is doubled so a launcher does
    // not take it as a field code.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  quoted += '"';
  // The second pass applies key file escaping to the quoted text, doubling the backslashes added
  // above. The argument a$b becomes "a\$b" and is written as "a\\$b".
  std::string escaped;
  for (char c : quoted) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

std::vector<std::string> SplitExecValue(std::string_view value) {
  // Key file escapes are undone before splitting, mirroring the two passes of QuoteExecArgument.
  // For example, "a b" c splits into {"a b", "c"}.
  const std::string text = UnescapeKeyFileString(value);
  std::vector<std::string> args;
  std::string current;
  bool inArg = false, quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') quoted = false;
      else if (c == '\\' && i + 1 < text.size()) current += text[++i];
      else current += c;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inArg) args.push_back(std::move(current));
      current.clear();
      inArg = false;
    } else {
      inArg = true;
      // An opening quote marks an argument even with nothing inside, so "" yields one empty
      // argument.
      if (c == '"') quoted = true;
      else current += c;
    }
    // After a '%' has been appended, the second '%' of a pair is skipped. "%%" therefore gives
    // "%", while "%f" stays as written.
    if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;  // a literal percent
  }
  if (inArg) args.push_back(std::move(current));
  return args;
}

std::optional<std::string> RunnerDesktopEntry(const std::string& runner) {
  const auto exec = QuoteExecArgument(runner);
  if (!exec) return std::nullopt;
  // The Exec line is the quoted runner followed by the %f field code for the opened file.
  // NoDisplay keeps the entry out of menus.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Corvane script runner\n"
         "Comment=Runs FTP Oltavo scripts\n"
         "Exec=" + *exec + " %f\n"
         "MimeType=" + std::string(kScriptMimeType) + ";\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

std::string ScriptMimePackage() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + std::string(kScriptMimeType) + "\">\n"
         "    <comment>FTP Oltavo file</comment>\n"
         "    <sub-class-of type=\"text/plain\"/>\n"
         "    <glob pattern=\"*.ftp\" weight=\"80\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::optional<std::string> DesktopEntryValue(std::string_view text, std::string_view key) {
  const auto lines = SplitLines(text);
  const auto found = FindKey(lines, "[Desktop Entry]", key);
  if (!found) return std::nullopt;
  const std::string& line = lines[found->Index];
  // The value is everything after the first '=', with leading blanks stripped and escapes undone;
  // trailing blanks are kept.
  return UnescapeKeyFileString(support::TrimLeft(line.substr(line.find('=') + 1)));
}

std::vector<std::string> DefaultApplications(std::string_view text, std::string_view mime) {
  // An absent group or key gives an empty list.
  const auto found = FindKey(SplitLines(text), kDefaultsGroup, mime);
  return found ? found->Ids : std::vector<std::string>{};
}

std::string WithDefaultApplication(std::string_view text, std::string_view mime, std::string_view id) {
  auto lines = SplitLines(text);
  if (auto found = FindKey(lines, kDefaultsGroup, mime)) {
    // Removing every copy of `id` before inserting it at the front leaves it listed once: "b;a;c;"
    // with a gives "a;b;c;".
    std::erase(found->Ids, std::string(id));
    found->Ids.insert(found->Ids.begin(), std::string(id));
    lines[found->Index] = KeyLine(mime, found->Ids);
    return JoinLines(lines);
  }
  const std::string line = KeyLine(mime, {std::string(id)});
  auto group = std::find_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return support::Trim(l) == kDefaultsGroup; });
  // Without the group, the text gets a blank separator line (unless it already ends in one), the
  // header and the key.
  if (group == lines.end()) {
    if (!lines.empty() && !support::Trim(lines.back()).empty()) lines.emplace_back();
    lines.emplace_back(kDefaultsGroup);
    lines.push_back(line);
    return JoinLines(lines);
  }
  // After the group's last entry, before the blank lines that part it from the next group.
  auto end = std::find_if(group + 1, lines.end(),
                          [](const std::string& l) { return support::Trim(l).starts_with('['); });
  while (end != group + 1 && support::Trim(*(end - 1)).empty()) --end;
  // For "[Default Applications]", "x=y;", "" and "[Other]", the new key goes after "x=y;", before
  // the blank line.
  lines.insert(end, line);
  return JoinLines(lines);
}

std::string WithoutDefaultApplication(std::string_view text, std::string_view mime, std::string_view id) {
  auto lines = SplitLines(text);
  auto found = FindKey(lines, kDefaultsGroup, mime);
  // When there is nothing to remove, the text comes back byte for byte, without the added final
  // newline JoinLines would give.
  if (!found || std::find(found->Ids.begin(), found->Ids.end(), id) == found->Ids.end())
    return std::string(text);
  std::erase(found->Ids, std::string(id));
  // The key line goes once its last id is removed; the group header stays.
  if (found->Ids.empty())
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(found->Index));
  else
    lines[found->Index] = KeyLine(mime, found->Ids);
  return JoinLines(lines);
}

}  // namespace editor
