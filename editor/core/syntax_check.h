#pragma once
// The editor's syntax check: walks a script's lines and stops at the first one that does not
// start with a statement the runner knows. It looks at the leading keyword only, never at the
// arguments. The table it walks is the runner's keyword table without the comment and label
// rows (those lines are accepted first); a "name = value" line is checked after the runner's
// " = " rule; a DIALENTRY= line must name an entry of the phone book (or none at all, as the
// editor's own templates write it).
// Tests: tests/editor/syntax_check_test.cpp
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/phone_book.h"
#include "support/script_keywords.h"

namespace editor {

struct TSyntaxResult {
  bool error = false;
  std::size_t line = 0;  // index of the failing line, from 0
  std::string message;   // empty for a line that starts with no known statement
};

inline constexpr std::string_view kDialEntryNotFound = "Dial entry not found!";

// Whether the phone book has an entry of that name.
using TDialEntryLookup = std::function<bool(std::string_view name)>;

// The runner's keyword table without its comment and label rows, in the same order.
std::span<const support::TKeywordRow> CheckTable();

TSyntaxResult CheckSyntax(const std::vector<std::string>& lines, const TDialEntryLookup& hasDialEntry);

// The message the editor shows for a result; `lines` are the lines that were checked.
std::string SyntaxReport(const TSyntaxResult& result, const std::vector<std::string>& lines);

// The phone book, read on the first look-up and kept for the program's run. A
// phone book that cannot be read counts as empty, so every named dial entry is reported.
class TPhoneBookCache {
 public:
  explicit TPhoneBookCache(std::string path);
  // Compared the way the dialler finds entries (ASCII case folded), so the check accepts what
  // DIAL will find.
  bool Contains(std::string_view name);

 private:
  std::string path_;
  std::optional<support::TPhoneBook> book_;
};

}  // namespace editor
