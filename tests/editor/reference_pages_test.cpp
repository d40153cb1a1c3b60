// The command reference: the shipped description file covers every statement of the keyword
// table, the checks catch what would leave a statement out, and the pages the build wrote
// hold every statement and escape what they show.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "editor/reference/reference_html.h"
#include "editor/reference/statement_descriptions.h"
#include "support/script_keywords.h"
#include "support/whole_file.h"
#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using editor_reference::CheckCoverage;
using editor_reference::ParseStatementDescriptions;
using editor_reference::StatementNames;
using editor_reference::StatementPageName;
using editor_reference::TStatementDescription;

// Reads the description file from the source tree. A failed read or parse is recorded as a test
// failure and yields an empty list, so callers go on and report rather than crash.
std::vector<TStatementDescription> Shipped() {
  const auto text = support::ReadWholeFile(CORVANE_SOURCE_DIR "/editor/reference/statements.txt");
  EXPECT_TRUE(text.Ok());
  auto parsed = ParseStatementDescriptions(text.Ok() ? text.Value() : "");
  EXPECT_TRUE(parsed.Ok()) << parsed.Error().Message;
  return parsed.Ok() ? parsed.Value() : std::vector<TStatementDescription>{};
}

// The smallest complete record: the "@ name" line followed by one syntax, one about and one
// example field.
std::string Record(const std::string& name) {
  return "@ " + name + "\nsyntax: " + name + " x\nabout: does x\nexample: " + name + " 1\n";
}

// Every statement but `left_out`, each described once.
std::string AllRecordsBut(const std::string& left_out) {
  // Records come in StatementNames order, one per name other than left_out.
  std::string text;
  for (const std::string& name : StatementNames())
    if (name != left_out) text += Record(name);
  return text;
}

TEST(ReferencePages, ShippedDescriptionsCoverEveryStatement) {
  const std::vector<TStatementDescription> shipped = Shipped();
  // Coverage problems come back as messages, so the expected value is the empty list.
  EXPECT_EQ(CheckCoverage(shipped), std::vector<std::string>{});
  // Statements that share a test text (HOSTTZDIFF, ELSE) are named once.
  std::set<std::string> names;
  // Rows that share a name go into the set once, so the count is compared against distinct names.
  for (const support::TKeywordRow& row : support::KeywordTable()) names.insert(std::string(support::KeywordName(row)));
  EXPECT_EQ(shipped.size(), names.size());
}

TEST(ReferencePages, CoverageFaultsAreNamed) {
  struct TCase {
    const char* name;
    std::string text;
    std::string problem;
  };
  // Each text has exactly one fault. ";" counts as a statement too, and an extra record for a
  // known name is reported as described twice.
  const TCase cases[] = {
      {"missing statement", AllRecordsBut("SENDIFNEW"), "no description of the statement SENDIFNEW"},
      {"missing comment", AllRecordsBut(";"), "no description of the statement ;"},
      {"unknown name", AllRecordsBut("") + Record("FROBNICATE"), "no statement is named \"FROBNICATE\""},
      {"twice", AllRecordsBut("") + Record("GET"), "described twice: \"GET\""},
      {"no example", AllRecordsBut("BEEP") + "@ BEEP\nsyntax: BEEP\nabout: rings\n", "no example for \"BEEP\""},
      {"no syntax", AllRecordsBut("BEEP") + "@ BEEP\nabout: rings\nexample: BEEP\n", "no syntax for \"BEEP\""},
  };
  for (const TCase& c : cases) {
    const auto parsed = ParseStatementDescriptions(c.text);
    ASSERT_TRUE(parsed.Ok()) << c.name;
    const std::vector<std::string> problems = CheckCoverage(parsed.Value());
    ASSERT_EQ(problems.size(), 1u) << c.name;
    // Only the start of the message is compared, so any text after it may vary.
    EXPECT_EQ(problems[0].substr(0, c.problem.size()), c.problem) << c.name;
  }
}

TEST(ReferencePages, MalformedFilesNameTheLine) {
  struct TCase {
    const char* text;
    const char* error;
  };
  const TCase cases[] = {
      {"syntax: GET x\n", "line 1: a field before the first record"},
      {"// c\n@ GET\nsytax: GET x\n", "line 3: unknown field \"sytax\""},
      {"@ GET\njust text\n", "line 2: neither a record nor a field: just text"},
      {"@   \n", "line 1: a record without a statement name"},
  };
  for (const TCase& c : cases) {
    const auto parsed = ParseStatementDescriptions(c.text);
    ASSERT_FALSE(parsed.Ok()) << c.text;
    EXPECT_EQ(parsed.Error().Message, c.error);
  }
}

// Repeated about fields join with one space into a paragraph, and an empty one starts the next.
// Example fields drop the one blank after the colon and keep the rest, so "example:   LOG" becomes
// "  LOG".
TEST(ReferencePages, FieldsKeepIndentAndParagraphs) {
  const auto parsed =
      ParseStatementDescriptions("@ IF\nsyntax: IF x\nabout: one\nabout: two\nabout:\nabout: three\n"
                                 "example: IF a\nexample:   LOG <b> & \"c\"\nexample: ENDIF\n");
  ASSERT_TRUE(parsed.Ok());
  const TStatementDescription& d = parsed.Value().at(0);
  EXPECT_EQ(d.About, (std::vector<std::string>{"one two", "three"}));
  EXPECT_EQ(d.Example, (std::vector<std::string>{"IF a", "  LOG <b> & \"c\"", "ENDIF"}));
  const std::string page = editor_reference::StatementPage(d, parsed.Value());
  // The page escapes <, >, & and " in what it shows, so no raw "<b>" remains.
  EXPECT_NE(page.find("  LOG &lt;b&gt; &amp; &quot;c&quot;\n"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST(ReferencePages, PageNamesAreDistinctFileNames) {
  std::set<std::string> pages;
  for (const std::string& name : StatementNames()) {
    const std::string page = StatementPageName(name);
    // Page names must be plain file names, unique across statements; the examples below show '#'
    // dropped and letters lowered.
    EXPECT_EQ(page.find('/'), std::string::npos) << name;
    EXPECT_TRUE(pages.insert(page).second) << name << " shares " << page;
  }
  EXPECT_EQ(StatementPageName("#INCLUDE"), "include.html");
  EXPECT_EQ(StatementPageName("REMOTE-EXISTS"), "remote-exists.html");
}

// The folder the build wrote: the index links every statement and every page exists.
TEST(ReferencePages, BuildFolderHoldsEveryStatement) {
  // Two levels above the built program: for <build>/x/corvane the folder is
  // <build>/share/oltavo/reference.
  const fs::path folder =
      fs::path(testing_support::BuiltProgram("corvane")).parent_path().parent_path() / "share/oltavo/reference";
  const auto index = support::ReadWholeFile((folder / "index.html").string());
  ASSERT_TRUE(index.Ok()) << folder;
  for (const std::string& name : StatementNames()) {
    const std::string page = StatementPageName(name);
    EXPECT_NE(index.Value().find("href=\"" + page + "\""), std::string::npos) << name;
    const auto text = support::ReadWholeFile((folder / page).string());
    ASSERT_TRUE(text.Ok()) << page;
    // Each linked page must exist and hold its Example heading.
    EXPECT_NE(text.Value().find("<h2>Example</h2>"), std::string::npos) << page;
  }
}

}  // namespace
