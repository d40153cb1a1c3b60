/*
 * Checks a script line by line against the runner's keyword table and turns the first finding into
 * the editor's message. LineFinding trims the line, passes comments and labels, normalises an
 * equals sign with support::JoinEquals and takes the first table row whose text starts the line.
 * Only a DIALENTRY= match consults the lookup, which TPhoneBookCache can answer from a phone book
 * it loads once.
 */
#include "editor/core/syntax_check.h"

#include "support/text.h"

namespace editor {

using support::TKeyword;

namespace {

// The value of a DIALENTRY= statement: trimmed, one pair of enclosing double quotes removed.
std::string DialEntryName(std::string_view statement) {
  // Assumes the statement starts with the DIALENTRY= row's text, which LineFinding ensures before
  // calling: DIALENTRY="Home" gives Home.
  std::string name = support::Trim(statement.substr(support::RowOf(TKeyword::DIALENTRY_SET).text.size()));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  return name;
}

// Why the line stops the check; nullopt when it is accepted.
std::optional<std::string> LineFinding(const std::string& line, const TDialEntryLookup& hasDialEntry) {
  std::string text = support::Trim(line);
  // Blank lines, ';' comments and ':' labels pass without a table look-up.
  if (text.empty() || text[0] == ';' || text[0] == ':') return std::nullopt;
  support::JoinEquals(text);
  for (const support::TKeywordRow& row : CheckTable()) {
    if (!support::StartsText(row.text, text)) continue;
    // The first matching row in table order decides, and any row other than DIALENTRY= accepts the
    // line outright.
    if (row.keyword != TKeyword::DIALENTRY_SET) return std::nullopt;
    const std::string name = DialEntryName(text);
    // An empty name is accepted without asking the lookup.
    if (name.empty() || hasDialEntry(name)) return std::nullopt;
    return std::string(kDialEntryNotFound);
  }
  // An empty text, not nullopt, marks a line that no row starts; SyntaxReport then shows it
  // without an "Error found" head.
  return std::string();
}

}  // namespace

std::span<const support::TKeywordRow> CheckTable() {
  // The comment and label rows lead the runner's table (tests/editor/syntax_check_test.cpp).
  return support::KeywordTable().subspan(2);
}

TSyntaxResult CheckSyntax(const std::vector<std::string>& lines, const TDialEntryLookup& hasDialEntry) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (std::optional<std::string> finding = LineFinding(lines[i], hasDialEntry))
      return {.error = true, .line = i, .message = std::move(*finding)};
  return {};
}

std::string SyntaxReport(const TSyntaxResult& result, const std::vector<std::string>& lines) {
  if (!result.error)
    return "No errors found in script!\n\nNote: Command parameters are not validated.\n"
           "Try executing the script for such validations!";
  // An index past the checked lines shows an empty line instead of reading out of range.
  const std::string line = result.line < lines.size() ? lines[result.line] : std::string();
  const std::string head =
      result.message.empty() ? "Errors occured in this line:" : "Error found: " + result.message;
  return head + "\n\n" + line + "\n\nPlease correct and try again!";
}

TPhoneBookCache::TPhoneBookCache(std::string path) : path_(std::move(path)) {}

bool TPhoneBookCache::Contains(std::string_view name) {
  if (!book_) {
    support::Result<support::TPhoneBook> read = support::LoadPhoneBook(path_);
    // A failed read is stored as an empty book, so the file is not read again for the life of this
    // cache.
    book_ = read.Ok() ? std::move(read.Value()) : support::TPhoneBook{};
  }
  return book_->Find(name) != nullptr;
}

}  // namespace editor
