/*
 * Tests the INI support: TIniText is checked on text held in memory, TIniFile on a real file in a
 * TTempDir. The read table pins the lookup rules: names are case-insensitive and trimmed, and the
 * first key and the first section of a name win. The edit table compares the whole text after one
 * change, so any stray edit elsewhere shows. The file tests check that the file appears on the
 * first write and that a refused write leaves it as it was.
 */
#include "support/ini_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "test_support/temp_dir.h"

using namespace support;
using testing_support::TTempDir;

namespace {

// Holds every awkward case at once: CR LF ends, a key before any header, a comment, padding around
// name and value, a second "name" in the same section, a line without "=", a header padded inside
// its brackets, a repeated section in another case and a header with no closing bracket.
constexpr std::string_view kSample =
    "top=ignored\r\n"
    "; comment\r\n"
    "[Main]\r\n"
    "  Name =  Some Value  \r\n"
    "quoted=\"a b\"\r\n"
    "name=second, not read\r\n"
    "empty=\r\n"
    "no equals sign\r\n"
    "[ other ]\r\n"
    "x=1\r\n"
    "[MAIN]\r\n"
    "late=in a repeated section\r\n"
    "[unclosed\r\n"
    "hidden=1\r\n";

TEST(IniText, ReadsByTheProfileRules) {
  const TIniText ini(kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;  // nullptr: missing
  } cases[] = {
      {"main", "NAME", "Some Value"},    // case-insensitive, trimmed, first match
      {" Main ", " name ", "Some Value"},
      {"Main", "quoted", "\"a b\""},     // quotes kept
      {"Main", "empty", ""},
      {"Other", "x", "1"},               // header trimmed
      {"Main", "late", nullptr},         // only the first section of a name counts
      {"Main", "top", nullptr},
      {"Main", "no equals sign", nullptr},
      {"None", "x", nullptr},
      {"unclosed", "hidden", nullptr},  // a header without ']' is found by no name
  };
  for (const auto& c : cases) {
    const std::string* value = ini.Find(c.section, c.key);
    if (c.expected == nullptr) {
      EXPECT_EQ(value, nullptr) << c.section << "/" << c.key;
    } else {
      ASSERT_NE(value, nullptr) << c.section << "/" << c.key;
      EXPECT_EQ(*value, c.expected) << c.section << "/" << c.key;
    }
  }
  // Sections names each section once, with the spaces inside the brackets trimmed, and leaves out
  // both the repeated "[MAIN]" and the unclosed header.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Main", "other"}));
  // Keys follows only the first [Main], in file order: the duplicate "name" and the line without
  // "=" are not listed.
  EXPECT_EQ(ini.Keys("MAIN"), (std::vector<std::string>{"Name", "quoted", "empty"}));
}

TEST(IniText, WritesChangeOnlyTheirOwnLine) {
  struct Case {
    const char* name;
    std::string before;
    std::function<bool(TIniText&)> change;
    std::string after;
  } cases[] = {
      {"existing key in place, LF ends and comments kept", "; c\n[s]\nA = 1\nb=2\n",
       [](TIniText& t) { return t.Set("S", "a", "new"); }, "; c\n[s]\nA=new\nb=2\n"},
      {"new key after the section's last entry", "[s]\na=1\n\n; next\n[t]\nx=1\n",
       [](TIniText& t) { return t.Set("s", "b", "2"); }, "[s]\na=1\nb=2\n\n; next\n[t]\nx=1\n"},
      {"new key in an empty section", "[s]\n[t]\n",
       [](TIniText& t) { return t.Set("s", "k", "v"); }, "[s]\nk=v\n[t]\n"},
      {"new section at the end, after a blank line", "[s]\r\na=1\r\n",
       [](TIniText& t) { return t.Set("t", "k", "v"); }, "[s]\r\na=1\r\n\r\n[t]\r\nk=v\r\n"},
      {"a new file gets CR LF", "", [](TIniText& t) { return t.Set("s", "k", "v"); },
       "[s]\r\nk=v\r\n"},
      {"no line end at the end of the file", "[s]\na=1",
       [](TIniText& t) { return t.Set("s", "b", "2"); }, "[s]\na=1\nb=2\n"},
      {"unchanged text keeps its missing last line end", "[s]\na=1",
       [](TIniText& t) { return t.Set("s", "a", "1"); }, "[s]\na=1"},
      {"a value with a line break is refused", "[s]\na=1\n",
       [](TIniText& t) { return !t.Set("s", "a", "x\r\n[evil]"); }, "[s]\na=1\n"},
      {"a key with = is refused", "[s]\n", [](TIniText& t) { return !t.Set("s", "a=b", "1"); },
       "[s]\n"},
      {"a section name with ] is refused", "",
       [](TIniText& t) { return !t.Set("s]x", "a", "1"); }, ""},
      {"delete a key", "[s]\na=1\nb=2\n",
       [](TIniText& t) {
         // Section and key are given in the other case, so deletion matches case-insensitively
         // like the reads.
         t.DeleteKey("S", "A");
         return true;
       },
       "[s]\nb=2\n"},
      {"erase a section up to the next", "[s]\na=1\n[t]\nx=1\n",
       [](TIniText& t) {
         t.EraseSection("s");
         return true;
       },
       "[t]\nx=1\n"},
  };
  for (auto& c : cases) {
    TIniText ini(c.before);
    // Refusals are wrapped in "!", so every case must return true, and the text after a refusal
    // must equal the text before.
    EXPECT_TRUE(c.change(ini)) << c.name;
    EXPECT_EQ(ini.Text(), c.after) << c.name;
  }
}

TEST(IniFile, CreatedOnTheFirstWriteAndReadBack) {
  TTempDir temp;
  TIniFile ini(temp.Str() + "/settings.ini");
  EXPECT_EQ(ini.ReadString("s", "k", "fallback"), "fallback");
  EXPECT_FALSE(ini.SectionExists("s"));

  // The file does not exist yet; the first write creates it, and its line ends are CR LF as for a
  // new text.
  ASSERT_TRUE(ini.WriteString("Server", "Host", "ftp.example").Ok());
  ASSERT_TRUE(ini.WriteInteger("Server", "Port", 2121).Ok());
  // A true bool is stored as "1", as the file check below shows.
  ASSERT_TRUE(ini.WriteBool("Server", "Passive", true).Ok());
  EXPECT_EQ(TTempDir::ReadFile(ini.FileName()),
            "[Server]\r\nHost=ftp.example\r\nPort=2121\r\nPassive=1\r\n");
  EXPECT_EQ(ini.ReadString("server", "host", ""), "ftp.example");
  EXPECT_EQ(ini.ReadInteger("Server", "Port", 21), 2121);
  EXPECT_EQ(ini.ReadInteger("Server", "Host", 21), 21);  // not a number
  EXPECT_TRUE(ini.ReadBool("Server", "Passive", false));
  EXPECT_TRUE(ini.ValueExists("Server", "port"));
  EXPECT_EQ(ini.ReadSection("Server"), (std::vector<std::string>{"Host", "Port", "Passive"}));

  ASSERT_TRUE(ini.DeleteKey("Server", "Port").Ok());
  // Erasing a section that is not there is no error.
  ASSERT_TRUE(ini.EraseSection("Nothing").Ok());
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Server"}));
  EXPECT_FALSE(ini.ValueExists("Server", "Port"));
}

TEST(IniFile, AWriteThatCannotHappenSaysSoAndChangesNothing) {
  TTempDir temp;
  TIniFile missingFolder(temp.Str() + "/no/such/folder.ini");
  // With the folders in the path missing, the write reports failure.
  EXPECT_FALSE(missingFolder.WriteString("s", "k", "v").Ok());

  TIniFile ini(temp.WriteFile("a.ini", "[s]\nk=v\n"));
  const auto refused = ini.WriteString("s", "k", "two\nlines");
  ASSERT_FALSE(refused.Ok());
  // The error message names the file, and the refused value with a line break leaves the file
  // untouched.
  EXPECT_NE(refused.Error().Message.find("a.ini"), std::string::npos);
  EXPECT_EQ(TTempDir::ReadFile(ini.FileName()), "[s]\nk=v\n");
}

}  // namespace
