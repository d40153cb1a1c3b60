/*
 * Checks the runner's text helpers: splitting argument text at blanks with double-quoted groups,
 * removing quotes, replacing text without regard to case, and writing numbers. Inside quotes, two
 * single quotes stand for one double quote, as the cases for SplitTwoArgs, Unquote and StripQuotes
 * show. Every test compares results with literal expectations.
 */
#include "runner/core/text_routines.h"

#include <gtest/gtest.h>

using namespace runner;

TEST(SplitTwoArgs, BlankAndQuoteDelimited) {
  struct Case {
    const char* text;
    const char* first;
    const char* second;
  } cases[] = {
      {"a.txt b.txt", "a.txt", "b.txt"},
      {"\"my file.txt\" b.txt", "my file.txt", "b.txt"},
      {"a.txt \"new name.txt\"", "a.txt", "new name.txt"},
      {"one two three", "one", "two"},
      {"   ", "", ""},
      {"single", "single", ""},
      {"  lots   of   blanks ", "lots", "of"},
      {"\"a ''quoted'' b\" c", "a \"quoted\" b", "c"},
      {"\"unterminated name", "unterminated name", ""},
      {"\"\" second", "", "second"},
  };
  // SplitTwoArgs keeps only the first two words, so "one two three" gives "one" and "two". An
  // unterminated quote runs to the end of the text.
  for (const auto& c : cases) {
    const auto [first, second] = SplitTwoArgs(c.text);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}

TEST(SplitArgs, ContinuesToTheEnd) {
  // SplitArgs puts an empty string at index 0. So this text of three arguments yields four
  // entries, and an empty text still yields one.
  const auto args = SplitArgs("one \"two words\" three");
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], "");
  EXPECT_EQ(args[1], "one");
  EXPECT_EQ(args[2], "two words");
  EXPECT_EQ(args[3], "three");
  EXPECT_EQ(SplitArgs("").size(), 1u);
}

TEST(Quotes, UnquoteAndStripQuotes) {
  EXPECT_EQ(Unquote("  \"hello world\"  "), "hello world");
  // Unquote removes quotes only as a matched pair around the trimmed text. StripQuotes removes a
  // leading or a trailing quote on its own.
  EXPECT_EQ(Unquote("\"only leading"), "\"only leading");
  EXPECT_EQ(Unquote("a ''b'' c"), "a \"b\" c");
  EXPECT_EQ(StripQuotes("\"only leading"), "only leading");
  EXPECT_EQ(StripQuotes("trailing\""), "trailing");
  EXPECT_EQ(StripQuotes("\"a ''quoted'' word\""), "a \"quoted\" word");
  EXPECT_EQ(StripQuotes("\""), "");
}

TEST(ReplaceAll, CaseInsensitiveAndNotRescanned) {
  EXPECT_EQ(ReplaceAll("%%allpar%% and %%ALLPAR%%", "%%ALLPAR%%", "%%Param1%%"),
            "%%Param1%% and %%Param1%%");
  // The inserted text is not scanned again, so replacing "a" with "aa" in "aaa" gives six letters
  // and then ends. An empty search text leaves the input as it is.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(NumberText, ShortestGeneralForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{3, "3"},        {2.5, "2.5"},     {1e20, "1E20"},  {-7, "-7"},
               {0, "0"},        {-0.0, "0"},      {0.1, "0.1"},    {1.0 / 3, "0.333333333333333"},
               {1e-5, "1E-5"},  {123456789012345, "123456789012345"},
               {1e15, "1E15"},  {3.5e-7, "3.5E-7"}};
  // At most 15 significant digits are written, as in 1/3 giving "0.333333333333333".
  // 123456789012345, which has 15 digits, is written in full, while 1e15 becomes "1E15". Negative
  // zero is written as "0".
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}
