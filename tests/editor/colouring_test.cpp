// Keyword colouring of single lines: comments, labels and keywords, the highlight lengths, and
// the rules derived from the runner's keyword table against the editor's classic list.
#include "editor/core/colouring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/text.h"
#include "tests/editor/classic_keyword_lists.h"

using editor::ColourLine;
using editor::TColourSpan;
using editor::TSpanKind;

namespace {

constexpr TSpanKind C = TSpanKind::Comment;
constexpr TSpanKind K = TSpanKind::Keyword;
constexpr TSpanKind P = TSpanKind::Plain;

std::string Describe(const std::vector<TColourSpan>& spans) {
  std::string out;
  for (const TColourSpan& s : spans) {
    const char* kind = s.kind == C ? "comment" : s.kind == K ? "keyword" : "plain";
    out += std::string("{") + std::to_string(s.start) + "," + std::to_string(s.length) + "," + kind + "}";
  }
  return out;
}

// The classic rule: the first row of the list that starts the trimmed, upper-cased line wins.
std::vector<TColourSpan> ClassicSpans(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::string trimmed = support::Trim(line);
  const std::string upper = support::UpperCase(trimmed);
  if (upper[0] == ';') return {{0, line.size(), C}};
  size_t highlight = 0;
  if (upper[0] == ':') {
    highlight = trimmed.size();
  } else {
    for (const auto& row : editor_testing::kClassicColourRows) {
      if (upper.starts_with(row.text)) {
        highlight = row.highlight;
        break;
      }
    }
    if (highlight == 0) return {};
  }
  std::vector<TColourSpan> spans{{first, highlight, K}};
  if (first + highlight < line.size()) spans.push_back({first + highlight, line.size() - first - highlight, P});
  return spans;
}

}  // namespace

TEST(Colouring, LinesGiveTheirSpans) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<TColourSpan> spans;
  } const cases[] = {
      {"keyword after blanks", "  host=myserver", {{2, 4, K}, {6, 9, P}}},
      {"comment in full", "; comment", {{0, 9, C}}},
      {"indented comment from column 0", "   ;x", {{0, 5, C}}},
      {"label in full", ":Label1", {{0, 7, K}}},
      {"label with trailing blanks", " :End  ", {{1, 4, K}, {5, 2, P}}},
      {"label bytes, not characters", ":L\xc3\xa4""bel", {{0, 7, K}}},
      {"nine letters of ADDBUTTON", "ADDBUTTON x", {{0, 9, K}, {9, 2, P}}},
      {"IF colours any word it starts", "IFFY", {{0, 2, K}, {2, 2, P}}},
      {"GOTO alone", "goto", {{0, 4, K}}},
      {"GET needs its blank", "GETX", {}},
      {"GET with its blank", "get a.txt", {{0, 3, K}, {3, 6, P}}},
      {"FOR includes its blank", "FOR i = 1 TO 3", {{0, 4, K}, {4, 10, P}}},
      {"NEXT includes its blank", "next i", {{0, 5, K}, {5, 1, P}}},
      {"LOG includes its blank", "Log x", {{0, 4, K}, {4, 1, P}}},
      {"longer word wins", "LOCAL-EXECANDWAIT a", {{0, 17, K}, {17, 2, P}}},
      {"shorter word when the longer does not match", "LOCAL-EXEC a", {{0, 10, K}, {10, 2, P}}},
      {"prefix before =", "DialEntry=\"\"", {{0, 9, K}, {9, 3, P}}},
      {"prefix before (", "IF REMOTE-EXISTS(x)", {{0, 2, K}, {2, 17, P}}},
      {"test word at the start", "REMOTE-EXISTS(x)", {{0, 13, K}, {13, 3, P}}},
      {"unknown word", "XYZ", {}},
      {"blank line", " \t ", {}},
      {"empty line", "", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Describe(ColourLine(c.line)), Describe(c.spans)) << c.name << ": " << c.line;
}

// Every row of the classic list, written the ways a user types it: the derived rules (longest
// match over the runner's table) colour each line exactly as the classic first-match list did.
TEST(Colouring, DerivedRulesColourEveryClassicWordAlike) {
  for (const auto& row : editor_testing::kClassicColourRows) {
    const std::string word(row.text);
    const std::string bare = support::TrimRight(word);
    const std::vector<std::string> lines = {
        word, word + "x", word + " a b", bare + "X", "  " + support::LowerCase(word) + "arg",
        bare + "  ", "\t" + bare + "=1",
    };
    for (const std::string& line : lines)
      EXPECT_EQ(Describe(ColourLine(line)), Describe(ClassicSpans(line))) << "line \"" << line << "\"";
  }
}

// A statement that only the runner's table knows is coloured with no rule written for it.
TEST(Colouring, StatementsAddedToTheTableAreColoured) {
  bool classic = false;
  for (const auto& row : editor_testing::kClassicColourRows) classic |= row.text.starts_with("SENDIFNEW ");
  ASSERT_FALSE(classic);
  EXPECT_EQ(Describe(ColourLine("SendIfNew *.txt")), Describe({{0, 9, K}, {9, 6, P}}));
  EXPECT_EQ(Describe(ColourLine("SENDIFNEWER *.txt")), Describe({{0, 11, K}, {11, 6, P}}));
}

TEST(Colouring, EveryRuleIsUpperCaseAndHighlightsWithinItsText) {
  for (const editor::TColourRule& rule : editor::ColourRules()) {
    EXPECT_EQ(rule.text, support::UpperCase(rule.text));
    EXPECT_GT(rule.highlight, 0u) << rule.text;
    EXPECT_LE(rule.highlight, rule.text.size()) << rule.text;
  }
}
