// The statement table against the keyword table: every keyword of a command family has exactly
// one row, and no row takes a keyword the runner core carries out itself. A keyword added to
// the language without a row (or with two) fails here.
#include <gtest/gtest.h>

#include <map>

#include "runner/commands/statement_table.h"
#include "support/script_keywords.h"

namespace {

using support::TKeywordFamily;

bool IsCoreFamily(TKeywordFamily family) {
  switch (family) {
    case TKeywordFamily::Loader:
    case TKeywordFamily::Variables:
    case TKeywordFamily::Control:
    case TKeywordFamily::Transcript:
      return true;
    case TKeywordFamily::Window:
    case TKeywordFamily::Connection:
    case TKeywordFamily::Transfer:
    case TKeywordFamily::Tree:
    case TKeywordFamily::FileOps:
    case TKeywordFamily::Http:
    case TKeywordFamily::Mail:
    case TKeywordFamily::Archive:
    case TKeywordFamily::Storage:
    case TKeywordFamily::System:
    case TKeywordFamily::Conditional:
    case TKeywordFamily::Listing:
      return false;
  }
  return false;
}

TEST(StatementTable, EveryCommandKeywordHasExactlyOneRow) {
  std::map<support::TKeyword, int> rows;
  for (const runner_commands::TStatementRow* row : runner_commands::AllStatementRows()) {
    ASSERT_NE(row->run, nullptr);
    ++rows[row->keyword];
  }
  for (const support::TKeywordRow& keyword : support::KeywordTable()) {
    ASSERT_LT(static_cast<size_t>(keyword.keyword), support::kKeywordCount) << keyword.text;
    const int count = rows.count(keyword.keyword) != 0 ? rows[keyword.keyword] : 0;
    EXPECT_EQ(count, IsCoreFamily(keyword.family) ? 0 : 1) << keyword.text;
    if (IsCoreFamily(keyword.family)) continue;
    const runner_commands::TStatementRow* found = runner_commands::FindStatement(keyword.keyword);
    ASSERT_NE(found, nullptr) << keyword.text;
    EXPECT_EQ(found->keyword, keyword.keyword) << keyword.text;
  }
}

}  // namespace
