#include "support/masks.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace support;

namespace {

struct TMaskCase {
  const char* name;
  const char* mask;
  bool matches;
};

const TMaskCase kMaskCases[] = {
    {"report.txt", "rep*.t?t", true},
    {"report.txt", "*.doc", false},
    {"my.test.txt", "*.t?t", true},  // needs the second ".t"
    {"a.b.c.d", "*.c*d", true},
    {"abcabd", "*abd", true},
    {"abcabd", "a*b?", true},
    {"anything", "*", true},
    {"", "*", true},
    {"", "", false},
    {"x", "", false},
    {"readme", "*.*", false},  // only MatchesAnyMask adds the "."
    {"read.me", "*.*", true},
    {"report.txt", "report.txt", true},
    {"Report.txt", "report.txt", false},  // case-sensitive
    {"report.txt", "report", false},
    {"report", "report.txt", false},
    {"ab", "a?", true},
    {"a", "a?", false},
    {"abc", "a?", false},
    {"x", "*?x", false},
    {"ax", "*?x", true},
    {"abc", "a*", true},
    {"abc", "*b", false},
    {"a*c", "a*c", true},
    {"a\\c", "a\\c", true},  // a backslash is an ordinary character
};

TEST(MatchMask, Table) {
  for (const auto& c : kMaskCases) {
    EXPECT_EQ(MatchMask(c.name, c.mask), c.matches) << c.name << " / " << c.mask;
  }
}

// The literal token walk that masks were first described with: "?" takes one character, a
// literal after "*" jumps to its first occurrence (or must end the name when it is the last
// token), any other literal must stand at the position. It never backtracks.
bool TokenWalk(const std::string& name, const std::string& mask) {
  if (mask == "*") return true;
  if (mask == "*.*" && name.find('.') != std::string::npos) return true;
  if (mask.find_first_of("*?") == std::string::npos && mask == name) return true;
  if (mask.empty()) return false;
  std::vector<std::string> tokens;
  for (size_t i = 0; i < mask.size();) {
    if (mask[i] == '*' || mask[i] == '?') {
      tokens.emplace_back(1, mask[i++]);
    } else {
      const size_t end = mask.find_first_of("*?", i);
      const size_t stop = end == std::string::npos ? mask.size() : end;
      tokens.push_back(mask.substr(i, stop - i));
      i = stop;
    }
  }
  size_t p = 0;
  bool star = false;
  for (size_t t = 0; t < tokens.size(); ++t) {
    const std::string& tok = tokens[t];
    if (tok == "?") {
      if (++p > name.size()) return false;
    } else if (tok == "*") {
      star = true;
    } else if (star) {
      const std::string rest = name.substr(p);
      if (t + 1 == tokens.size()) {
        if (rest.size() < tok.size() || rest.compare(rest.size() - tok.size(), tok.size(), tok) != 0)
          return false;
        p = name.size();
      } else {
        const size_t at = rest.find(tok);
        if (at == std::string::npos) return false;
        p += at + tok.size();
      }
      star = false;
    } else {
      if (name.compare(p, tok.size(), tok) != 0) return false;
      p += tok.size();
    }
  }
  return star || p == name.size();
}

std::regex MaskRegex(const std::string& mask) {
  std::string re;
  for (char c : mask) {
    if (c == '*') re += ".*";
    else if (c == '?') re += ".";
    else if (c == '.') re += "\\.";
    else re += c;
  }
  return std::regex(re);
}

std::vector<std::string> AllWords(const std::string& alphabet, size_t maxLength) {
  std::vector<std::string> words{""};
  for (size_t from = 0, len = 0; len < maxLength; ++len) {
    const size_t to = words.size();
    for (size_t i = from; i < to; ++i)
      for (char c : alphabet) words.push_back(words[i] + c);
    from = to;
  }
  return words;
}

// Every name and mask up to four characters: the matcher agrees with a regular expression,
// and it keeps every match of the token walk (it only adds those the walk missed).
TEST(MatchMask, AgreesWithRegexAndKeepsEveryTokenWalkMatch) {
  ASSERT_FALSE(TokenWalk("my.test.txt", "*.t?t"));  // what backtracking adds
  const auto names = AllWords("ab.", 4);
  for (const auto& mask : AllWords("ab.*?", 4)) {
    if (mask.empty()) continue;
    const std::regex re = MaskRegex(mask);
    for (const auto& name : names) {
      const bool got = MatchMask(name, mask);
      ASSERT_EQ(got, std::regex_match(name, re)) << name << " / " << mask;
      if (TokenWalk(name, mask)) {
        ASSERT_TRUE(got) << name << " / " << mask;
      }
    }
  }
}

TEST(MaskList, BuildKeepsDuplicatesAndEmptyParts) {
  EXPECT_EQ(BuildMaskList("*.TXT;*.zip;*.txt"),
            (std::vector<std::string>{"*.txt", "*.txt", "*.zip"}));
  EXPECT_EQ(BuildMaskList(""), (std::vector<std::string>{"*"}));
  EXPECT_EQ(BuildMaskList("b;;a;"), (std::vector<std::string>{"", "a", "b"}));
  EXPECT_EQ(BuildMaskList(";"), (std::vector<std::string>{""}));
}

TEST(MaskList, MatchesAny) {
  const auto all = BuildMaskList("*.*");
  EXPECT_TRUE(MatchesAnyMask("readme", all));  // gets a "." first
  EXPECT_TRUE(MatchesAnyMask("READ.ME", all));
  EXPECT_TRUE(MatchesAnyMask("anything", {}));

  const auto some = BuildMaskList("*.TXT;data?.zip");
  EXPECT_TRUE(MatchesAnyMask("Notes.Txt", some));  // names and masks are lower-cased
  EXPECT_TRUE(MatchesAnyMask("DATA1.ZIP", some));
  EXPECT_FALSE(MatchesAnyMask("data12.zip", some));
  EXPECT_FALSE(MatchesAnyMask("notes.txt.bak", some));

  const auto noExtension = BuildMaskList("*.");
  EXPECT_TRUE(MatchesAnyMask("makefile", noExtension));
  EXPECT_FALSE(MatchesAnyMask("make.file", noExtension));
  EXPECT_FALSE(MatchesAnyMask("x", BuildMaskList(";")));  // an empty mask matches nothing
}

}  // namespace

TEST(RenameByMask, Table) {
  struct Case {
    const char* name;
    const char* mask;
    const char* expected;
  } cases[] = {
      {"a.txt", "*.bak", "a.bak"},
      {"a.b.txt", "*.bak", "a.b.bak"},          // the last "." splits
      {"readme", "*.bak", "readme.bak"},
      {"x.txt", "old_*", "old_x.txt"},          // no "." in the mask: * is the whole name
      {"ab123.log", "?" "?-*.*", "ab-ab123.log"},  // split: no trigraph
      {"a.txt", "*.", "a"},                     // an empty extension drops the "."
      {"a.txt", "fixed.name", "fixed.name"},
      {"a.txt", "*.?x?", "a.txt"},
      {"ab.c", "????.*", "ab.c"},               // ? past the end adds nothing
  };
  for (const auto& c : cases)
    EXPECT_EQ(RenameByMask(c.name, c.mask), c.expected) << c.name << " by " << c.mask;
}
