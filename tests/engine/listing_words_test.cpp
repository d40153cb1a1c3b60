/*
 * Pins down how listing lines are cut into blank-separated words. A word counts only when a blank
 * follows it, unless the last word is asked for. The rest of a line keeps its inner blanks and
 * stops before an arrow. A link target is judged a directory or a file by its shape.
 */
#include "engine/listing_words.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ListingWords, WordsNeedAFollowingBlank) {
  struct {
    const char* line;
    size_t n;
    const char* word;
  } const cases[] = {
      {"a  b   c", 0, "a"},
      {"a  b   c", 1, "b"},
      {"a  b   c", 2, ""},   // the last word has no blank after it
      {"a  b   c ", 2, "c"},
      {" a b", 0, ""},      // a leading blank makes word 0 empty
      {" a b", 1, "a"},
      {"", 0, ""},
      {"alone", 0, ""},
      {"a b c d e f g h i j k l m n o p q r s t u ", 19, "t"},  // beyond the cached words
  };
  for (const auto& c : cases) EXPECT_EQ(GetWord(c.line, c.n), c.word) << c.line << " / " << c.n;
}

TEST(ListingWords, LastWordCountsWhenAsked) {
  const TListingWords plain("x  y"), counted("x  y", true);
  EXPECT_EQ(plain.Word(1), "");
  EXPECT_EQ(counted.Word(1), "y");
  // In "x  y" the y sits at offset 3, so its end is offset 4.
  EXPECT_EQ(counted.EndOf(1), 4u);
  // Trailing blanks do not make an empty last word count.
  EXPECT_EQ(TListingWords("x  ", true).Word(1), "");
}

TEST(ListingWords, RestKeepsInnerBlanksAndStopsAtArrow) {
  // The rest after word 1 starts at word 2 and drops the trailing blank.
  EXPECT_EQ(GetRest("1 2 3  my  file ", 1), "3  my  file");
  EXPECT_EQ(GetRest("1 2 name -> target", 1), "name");
  EXPECT_EQ(GetRest("1 2", 1), "");
  // An index past the last word gives an empty rest rather than failing.
  EXPECT_EQ(GetRest("1 2", 5), "");
  // The target keeps its arrow in front.
  EXPECT_EQ(GetLinkTarget("a -> b"), "-> b");
  EXPECT_EQ(GetLinkTarget("a b"), "");
}

TEST(ListingWords, LinkTargetsThatLookLikeFiles) {
  for (const char* file : {"x.tar.gz", "SETUP.EXE", "notes.txt", "COPYING", "ReadMe", "p.diff"})
    EXPECT_FALSE(LinkLooksLikeDir(file)) << file;
  // A dot alone does not make a file: "v1.2" counts as a directory.
  for (const char* dir : {"/usr/share/docs", "../data", "v1.2"})
    EXPECT_TRUE(LinkLooksLikeDir(dir)) << dir;
}
