/*
 * Checks the ASCII text helpers: trimming of control codes and blanks, case folding that leaves
 * non-ASCII bytes alone, integer parsing of a whole string, and JoinEquals, which closes up the
 * blanks around '=' only when the first blank in the text comes before the '='.
 */
#include "support/text.h"

#include <gtest/gtest.h>

using namespace support;

TEST(Text, TrimRemovesControlCodesAndBlanks) {
  EXPECT_EQ(Trim(std::string("\x01\t a b \r\n", 9)), "a b");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x "), "  x");
}

TEST(Text, CaseFoldingTouchesAsciiOnly) {
  EXPECT_EQ(UpperCase("abc\xc3\xa4z"), "ABC\xc3\xa4Z");
  EXPECT_TRUE(SameText("Param1", "PARAM1"));
  EXPECT_FALSE(SameText("\xc3\xa4", "\xc3\x84"));
  // FindText ignores case and returns a zero-based offset, 2 here.
  EXPECT_EQ(FindText("xx[date:yy]", "[DATE:"), 2u);
  EXPECT_TRUE(StartsText("let ", "LET x = 1"));
}

TEST(Text, TryParseInt) {
  long long v = 0;
  // Blanks around the number are allowed; trailing letters, a decimal point or empty text make the
  // parse fail.
  EXPECT_TRUE(TryParseInt(" 7 ", v));
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(TryParseInt("-3", v));
  EXPECT_EQ(v, -3);
  EXPECT_FALSE(TryParseInt("7x", v));
  EXPECT_FALSE(TryParseInt("", v));
  EXPECT_FALSE(TryParseInt("1.5", v));
}

TEST(Text, JoinEqualsLooksOnlyAtTheFirstBlank) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"HOST = ftp.example.com", "HOST=ftp.example.com"},
      {"PORT =21", "PORT=21"},
      {"HOST= x", "HOST= x"},
      {"LET a = 1", "LET a = 1"},  // the first blank is not before "="
      {"DialEntry = \"\"", "DialEntry=\"\""},
      {"CONNECT", "CONNECT"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    JoinEquals(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}
