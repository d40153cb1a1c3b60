// The editor's syntax check: which lines stop it, its table against the runner's, the dial
// entries it looks up in the phone book, and the reports the editor shows.
#include "editor/core/syntax_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/text.h"
#include "test_support/temp_dir.h"
#include "tests/editor/classic_keyword_lists.h"

using editor::CheckSyntax;
using editor::TSyntaxResult;

// The check's table is a view over the runner's table, not a copy: the runner's first two rows are
// ";" and ":", and each check row i must be the very object at runner row i + 2, compared by
// address.
TEST(SyntaxCheck, TheTableIsTheRunnersTableWithoutCommentAndLabelRows) {
  const auto runner = support::KeywordTable();
  const auto check = editor::CheckTable();
  ASSERT_EQ(runner[0].text, ";");
  ASSERT_EQ(runner[1].text, ":");
  ASSERT_EQ(check.size(), runner.size() - 2);
  for (size_t i = 0; i < check.size(); ++i) {
    EXPECT_EQ(&check[i], &runner[i + 2]) << i;
    EXPECT_NE(check[i].text, ";");
    EXPECT_NE(check[i].text, ":");
  }
  // The classic list of the check leads it, entry for entry.
  ASSERT_LE(std::size(editor_testing::kClassicCheckRows), check.size());
  // kClassicCheckRows must be a prefix of the check table in the same order; later rows of the
  // runner's table, such as SENDIFNEW, may follow it.
  for (size_t i = 0; i < std::size(editor_testing::kClassicCheckRows); ++i)
    EXPECT_EQ(check[i].text, editor_testing::kClassicCheckRows[i]) << i;
}

// Reported line numbers are zero-based, so the third line gives 2; an expected value of {} stands
// for the result of a clean script, and only the first finding is reported.
TEST(SyntaxCheck, ScriptsStopAtTheirFirstUnknownLine) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    TSyntaxResult expected;
  } const cases[] = {
      {"empty document", {}, {}},
      {"comments, labels, blank lines", {"; note", "", "   ", ":Start", "  ;x", "GOTO Start"}, {}},
      {"third line unknown", {"HOST=ftp.example.com", "CONNECT", "XYZ", "DISCONNECT"}, {true, 2, ""}},
      {"keywords in any case, indented", {"  host=x", "\tGet a.txt", "send b.txt", "If SUCCESS"}, {}},
      {"blank-ended word alone", {"GOTO"}, {true, 0, ""}},
      {"IF starts a longer word", {"IFFY"}, {true, 0, ""}},
      {"GET needs its blank", {"GETX y"}, {true, 0, ""}},
      {"name = value after the runner's rule", {"Host = ftp.example.com", "PORT =21", "Timeout = 30"}, {}},
      {"blank before = only at the first blank", {"LET a = 1", "CHARVARIABLE x = 2"}, {}},
      {"empty dial entry", {"DialEntry=\"\"", "DIALENTRY = \"\"", "DialEntry="}, {}},
      {"known dial entry, quoted or not", {"DialEntry=\"My ISP\"", "DIALENTRY= My ISP ", "DialEntry = \"my isp\""}, {}},
      {"unknown dial entry", {"CONNECT", "DialEntry=\"Other\""}, {true, 1, "Dial entry not found!"}},
      {"first finding wins", {"XYZ", "DialEntry=\"Other\""}, {true, 0, ""}},
      {"any bytes", {std::string("\xe9t\xe9\0x", 5)}, {true, 0, ""}},
      {"a later statement of the runner's table", {"SENDIFNEW *.txt"}, {}},
  };
  // The lookup knows only "My ISP", matched through SameText, so the "my isp" case passes too; the
  // cases show CheckSyntax strips quotes and outer blanks from the entry before it asks, and never
  // asks for an empty entry.
  const auto hasEntry = [](std::string_view name) { return support::SameText(name, "My ISP"); };
  for (const Case& c : cases) {
    // Each field is compared on its own so a failure names both the field and the case.
    const TSyntaxResult got = CheckSyntax(c.lines, hasEntry);
    EXPECT_EQ(got.error, c.expected.error) << c.name;
    EXPECT_EQ(got.line, c.expected.line) << c.name;
    EXPECT_EQ(got.message, c.expected.message) << c.name;
  }
}

// An empty message means an unknown line, which is quoted as written, leading blanks included; a
// message is put before the line; a clean result instead says that parameters are not checked.
TEST(SyntaxCheck, ReportsNameTheLineAndTheFinding) {
  const std::vector<std::string> lines = {"CONNECT", "  XYZ 1", "DialEntry=Other"};
  EXPECT_EQ(editor::SyntaxReport({true, 1, ""}, lines),
            "Errors occured in this line:\n\n  XYZ 1\n\nPlease correct and try again!");
  EXPECT_EQ(editor::SyntaxReport({true, 2, "Dial entry not found!"}, lines),
            "Error found: Dial entry not found!\n\nDialEntry=Other\n\nPlease correct and try again!");
  EXPECT_EQ(editor::SyntaxReport({}, lines),
            "No errors found in script!\n\nNote: Command parameters are not validated.\n"
            "Try executing the script for such validations!");
}

// The cache reads the file when it is built: after the file is removed, "Office" is still found,
// and lookups ignore case, so "office" matches. A missing file gives an empty book, so a named
// dial entry fails while an empty one passes.
TEST(SyntaxCheck, PhoneBookIsReadOnceAndAMissingOneHasNoEntries) {
  testing_support::TTempDir dir;
  const std::string path = dir.WriteFile("PhoneBook.ini", "[My ISP]\nUp=true\nDown=true\n[Office]\nUp=true\n");
  editor::TPhoneBookCache cache(path);
  EXPECT_TRUE(cache.Contains("My ISP"));
  EXPECT_TRUE(cache.Contains("office"));  // found the way the dialler finds it
  EXPECT_FALSE(cache.Contains("Home"));
  std::filesystem::remove(path);
  EXPECT_TRUE(cache.Contains("Office"));  // kept for the program's run

  editor::TPhoneBookCache missing((dir.Path() / "none.ini").string());
  EXPECT_FALSE(missing.Contains("My ISP"));
  const auto lookup = [&](std::string_view name) { return missing.Contains(name); };
  EXPECT_EQ(CheckSyntax({"DialEntry=\"My ISP\""}, lookup).message, "Dial entry not found!");
  EXPECT_FALSE(CheckSyntax({"DialEntry=\"\""}, lookup).error);
}
