/*
 * Derives colouring rules once from the runner's keyword table and uses them to split one script
 * line into coloured spans. DeriveRules turns each table row into a rule, trimming or keeping its
 * trailing blank. ColourRules caches the rules for the life of the program, and MatchColourRule
 * picks the longest rule that prefixes a statement. ColourLine trims the line and handles comment
 * and label lines by their first character. Any other line goes upper-cased to MatchColourRule.
 */
#include "editor/core/colouring.h"

#include <algorithm>
#include <iterator>

#include "support/script_keywords.h"
#include "support/text.h"

namespace editor {

using support::TKeyword;

namespace {

// Words that colour while being typed: the runner only recognises them with the blank that
// follows, but the keyword is coloured as soon as it is complete ("GOTO" alone is coloured).
constexpr TKeyword kColouredWithoutBlank[] = {
    TKeyword::GETIFNEWER,         TKeyword::GETIFNEW,    TKeyword::GETIFOLDER,
    TKeyword::SENDIFNEWER,        TKeyword::SENDIFOLDER, TKeyword::INCREMENTAL_GET,
    TKeyword::INCREMENTAL_SEND,   TKeyword::GENERATELOCALNAME, TKeyword::GENERATEREMOTENAME,
    TKeyword::IF,                 TKeyword::WAITFORFILE, TKeyword::WAITSECONDS,
    TKeyword::GOTO,               TKeyword::LOCAL_COPY,  TKeyword::LOCAL_MD,
    TKeyword::LOCAL_EXEC,         TKeyword::LOCAL_EXECANDWAIT, TKeyword::CHMOD,
    TKeyword::LET,                TKeyword::MESSAGE,     TKeyword::INPUT,
};

// A linear search; it runs only while the rules are derived, once per table row.
bool ColouredWithoutBlank(TKeyword keyword) {
  return std::find(std::begin(kColouredWithoutBlank), std::end(kColouredWithoutBlank), keyword) !=
         std::end(kColouredWithoutBlank);
}

// These highlight their trailing blank as well.
bool HighlightsBlank(TKeyword keyword) {
  return keyword == TKeyword::FOR || keyword == TKeyword::NEXT || keyword == TKeyword::LOG;
}

std::vector<TColourRule> DeriveRules() {
  std::vector<TColourRule> rules;
  for (const support::TKeywordRow& row : support::KeywordTable()) {
    // Comment and label lines are recognised by ColourLine from their first character, so they get
    // no rule here.
    if (row.keyword == TKeyword::COMMENT || row.keyword == TKeyword::LABEL) continue;
    std::string text(row.text);
    // Dropping the blank lets "GOTO" match a statement that has no blank yet: a row text "GOTO "
    // becomes the rule "GOTO".
    if (ColouredWithoutBlank(row.keyword) && text.ends_with(' ')) text.pop_back();
    // FOR, NEXT and LOG highlight their whole text, blank included. Every other keyword highlights
    // only the length KeywordName gives for its row.
    const std::size_t highlight =
        HighlightsBlank(row.keyword) ? text.size() : support::KeywordName(row).size();
    rules.push_back({.text = std::move(text), .highlight = highlight});
  }
  return rules;
}

}  // namespace

std::span<const TColourRule> ColourRules() {
  // The function-local static is built on the first call; the returned span refers to it and stays
  // valid afterwards.
  static const std::vector<TColourRule> rules = DeriveRules();
  return rules;
}

const TColourRule* MatchColourRule(std::string_view statement) {
  const TColourRule* best = nullptr;
  for (const TColourRule& rule : ColourRules())
    if (statement.starts_with(rule.text) && (best == nullptr || rule.text.size() > best->text.size()))
      best = &rule;
  return best;
}

std::vector<TColourSpan> ColourLine(std::string_view line) {
  // Offsets stay relative to the untrimmed line, so spans index the caller's text directly.
  std::size_t first = 0, end = line.size();
  while (first < end && support::IsBlank(line[first])) ++first;
  while (end > first && support::IsBlank(line[end - 1])) --end;
  if (first == end) return {};
  const std::string_view trimmed = line.substr(first, end - first);
  // A comment span covers the whole line from offset 0, leading blanks included.
  if (trimmed[0] == ';') return {{.start = 0, .length = line.size(), .kind = TSpanKind::Comment}};

  std::size_t highlight = trimmed.size();  // a label is highlighted in full
  if (trimmed[0] != ':') {
    // Matching is done on the upper-cased text, so keywords colour in any case. The rule's
    // highlight count is then applied to the original bytes from `first`.
    const TColourRule* rule = MatchColourRule(support::UpperCase(trimmed));
    if (rule == nullptr) return {};
    highlight = rule->highlight;
  }
  // The keyword span starts after the leading blanks, which stay uncoloured.
  std::vector<TColourSpan> spans{{.start = first, .length = highlight, .kind = TSpanKind::Keyword}};
  const std::size_t rest = first + highlight;
  // The plain span runs to the real end of the line, trailing blanks included.
  if (rest < line.size())
    spans.push_back({.start = rest, .length = line.size() - rest, .kind = TSpanKind::Plain});
  return spans;
}

}  // namespace editor
