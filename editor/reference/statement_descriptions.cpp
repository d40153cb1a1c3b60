/*
 * Reads the description file line by line into records and checks them against the keyword table.
 * A line starting with "@" opens a record, and "syntax:", "example:" and "about:" lines add to the
 * latest record; blank lines and "//" lines are skipped. ParseStatementDescriptions stops at the
 * first malformed line, while CheckCoverage collects every problem so that all of them can be
 * printed together.
 */
#include "editor/reference/statement_descriptions.h"

#include <algorithm>
#include <set>

#include "support/script_keywords.h"
#include "support/text.h"
#include "support/text_lines.h"

namespace editor_reference {

namespace {

support::TError LineError(int line, const std::string& what) {
  return support::TError{0, "line " + std::to_string(line) + ": " + what};
}

// "about:" lines continue the paragraph before them; an empty one starts the next.
void AddAbout(TStatementDescription& d, const std::string& text) {
  // Adds an empty paragraph only after a non-empty one, so repeated empty "about:" lines, or one
  // before any text, add nothing.
  if (text.empty()) {
    if (!d.About.empty() && !d.About.back().empty()) d.About.emplace_back();
    return;
  }
  // Text lines join the current paragraph with one space: "about: Sends" then "about: a file."
  // give "Sends a file.".
  if (d.About.empty()) d.About.emplace_back();
  std::string& paragraph = d.About.back();
  if (!paragraph.empty()) paragraph += ' ';
  paragraph += text;
}

}  // namespace

std::vector<std::string> StatementNames() {
  std::vector<std::string> names;
  // Several table rows can share a name; the linear search keeps only the first one, so the order
  // is the table order.
  for (const support::TKeywordRow& row : support::KeywordTable()) {
    const std::string name(support::KeywordName(row));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

support::Result<std::vector<TStatementDescription>> ParseStatementDescriptions(std::string_view text) {
  std::vector<TStatementDescription> out;
  int number = 0;
  for (const std::string& raw : support::SplitTextLines(text)) {
    // Counts every line, skipped ones too, so messages give the file's own line number.
    ++number;
    // Only trailing blanks are dropped, so an indented "@" or "//" line is not recognised as a
    // record or a comment.
    const std::string line = support::TrimRight(raw);
    if (line.empty() || line.starts_with("//")) continue;
    if (line.starts_with("@")) {
      TStatementDescription d;
      d.Name = support::Trim(std::string_view(line).substr(1));
      d.Line = number;
      if (d.Name.empty()) return LineError(number, "a record without a statement name");
      out.push_back(std::move(d));
      continue;
    }
    // The field is everything before the first colon, so a value can hold colons: "syntax: A:B"
    // gives field "syntax" and value "A:B". The field name is compared exactly, with no trimming
    // or case folding.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return LineError(number, "neither a record nor a field: " + line);
    const std::string field = line.substr(0, colon);
    // One blank after the colon belongs to the syntax; further ones are the value's indent.
    std::string value = line.substr(colon + 1);
    // "example:    CD x" keeps "   CD x", three blanks of indent.
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    if (out.empty()) return LineError(number, "a field before the first record");
    TStatementDescription& d = out.back();
    if (field == "syntax") d.Syntax.push_back(value);
    else if (field == "example") d.Example.push_back(value);
    else if (field == "about") AddAbout(d, support::Trim(value));
    else return LineError(number, "unknown field \"" + field + "\"");
  }
  return out;
}

std::vector<std::string> CheckCoverage(const std::vector<TStatementDescription>& descriptions) {
  std::vector<std::string> problems;
  const std::vector<std::string> names = StatementNames();
  std::set<std::string> seen;
  for (const TStatementDescription& d : descriptions) {
    const std::string where = "\"" + d.Name + "\" (line " + std::to_string(d.Line) + ")";
    // Each check stands alone, so one record can add several messages.
    if (std::find(names.begin(), names.end(), d.Name) == names.end())
      problems.push_back("no statement is named " + where);
    // The second and each later record of a name are reported, each with its own line.
    if (!seen.insert(d.Name).second) problems.push_back("described twice: " + where);
    if (d.Syntax.empty()) problems.push_back("no syntax for " + where);
    if (d.About.empty()) problems.push_back("no description for " + where);
    if (d.Example.empty()) problems.push_back("no example for " + where);
  }
  // Statements without a record are reported after all record problems, in table order.
  for (const std::string& name : names)
    if (!seen.contains(name)) problems.push_back("no description of the statement " + name);
  return problems;
}

}  // namespace editor_reference
