#pragma once
// Keyword colouring of one script line, for the editor's highlighter: a comment line is red in
// full; a label, or the leading keyword of a statement, is blue and bold and the rest of that
// line is plain text. Any other line gets no colour. The keyword rules are derived from the
// runner's keyword table (support/script_keywords.h), so a statement added there is coloured
// without an edit here. Offsets and lengths are in bytes of the line (UTF-8 in practice).
// Tests: tests/editor/colouring_test.cpp
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

enum class TSpanKind { Comment, Keyword, Plain };

struct TColourSpan {
  std::size_t start = 0;
  std::size_t length = 0;
  TSpanKind kind = TSpanKind::Plain;
  bool operator==(const TColourSpan&) const = default;
};

// One colouring rule: the upper-case text that starts a statement and how many of its
// characters are highlighted.
struct TColourRule {
  std::string text;
  std::size_t highlight = 0;
};

// The keyword rules, in the keyword table's order (comments and labels are rules of their own).
std::span<const TColourRule> ColourRules();
// The longest rule whose text starts `statement` (upper case, no leading blank), or nullptr.
const TColourRule* MatchColourRule(std::string_view statement);

// The spans of one line, left to right; empty when the line is neither a comment, a label nor
// a statement that starts with a keyword.
std::vector<TColourSpan> ColourLine(std::string_view line);

}  // namespace editor
