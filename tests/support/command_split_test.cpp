/*
 * Checks SplitCommandLine, which splits a command text into a program and its arguments without
 * any shell. Quotes group blanks and may start in the middle of a word, and a doubled quote inside
 * quotes stands for one quote. Backslashes and shell characters stay plain text, and line breaks
 * separate words outside quotes. The second loop checks that JoinCommandLine gives back text that
 * splits into the same arguments for every case.
 */
#include "support/command_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace support;

namespace {

struct TSplitCase {
  const char* what;
  std::string text;
  std::vector<std::string> args;
};

TEST(SplitCommandLine, Table) {
  const TSplitCase cases[] = {
      {"empty", "", {}},
      {"only blanks", " \t  ", {}},
      {"plain words", "prog a  b\tc", {"prog", "a", "b", "c"}},
      {"leading and trailing blanks", "  prog a  ", {"prog", "a"}},
      {"quoted program with blank", "\"/opt/my tools/run\" x", {"/opt/my tools/run", "x"}},
      {"quotes group mid-argument", "a\"b c\"d", {"ab cd"}},
      {"doubled quote inside quotes", "say \"he said \"\"hi\"\"\"", {"say", "he said \"hi\""}},
      {"empty argument", "prog \"\" x", {"prog", "", "x"}},
      {"unterminated quote", "prog \"a b", {"prog", "a b"}},
      {"backslashes stay", "prog C:\\Temp\\ \"a\\\"", {"prog", "C:\\Temp\\", "a\\"}},
      {"shell characters are text", "prog ; rm -rf / | $(x) > y", {"prog", ";", "rm", "-rf", "/", "|", "$(x)", ">", "y"}},
      {"line break separates", "prog a\r\nb", {"prog", "a", "b"}},
      {"line break inside quotes kept", "prog \"a\nb\"", {"prog", "a\nb"}},
  };
  // An unterminated quote runs to the end, so "\"a b" gives the single argument "a b".
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.text), c.args) << c.what;
  // Joining gives a text that splits back into the same arguments.
  for (const auto& c : cases)
    EXPECT_EQ(SplitCommandLine(JoinCommandLine(c.args)), c.args) << "joined: " << c.what;
}

}  // namespace
