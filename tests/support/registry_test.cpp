/*
 * Exercises the registry store through TRegistry and, in the last test, the text parser behind it
 * directly. Tests open a key (optionally creating it), write typed values, then read them back
 * through a second object or the same one. They check that key and value names match without
 * regard to ASCII case while keeping the spelling of the first write, that missing or mistyped
 * values give errors or empty text, that deleting a key takes everything below it, and that two
 * processes writing at once keep both sets of values. Each test makes a TTempDir before any
 * TRegistry, and the assertions expect an empty store at that point.
 */
#include "support/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "support/registry_file.h"
#include "test_support/temp_dir.h"

using namespace support;
using testing_support::TTempDir;

namespace {

// Holds a NUL, CR/LF, a percent sign with digits, '=', brackets, a blank and the bytes 0x7f and
// 0xff, the characters a line-based store could take for structure; the explicit length 16 keeps
// the bytes after the NUL.
const std::string kOddBytes("a\0b\r\n%41=]\x7f\xff [x]", 16);

TEST(Registry, EveryTypeReadsBackAsWrittenWhateverItsBytes) {
  TTempDir temp;
  TRegistry writer(TRootKey::LocalMachine);
  // The leading and trailing backslashes are not part of the stored path, as CurrentPath shows
  // next.
  ASSERT_TRUE(writer.OpenKey("\\Software\\Maker\\Product\\", true));
  EXPECT_EQ(writer.CurrentPath(), "Software\\Maker\\Product");
  ASSERT_TRUE(writer.WriteString("Text", kOddBytes).Ok());
  ASSERT_TRUE(writer.WriteString(kOddBytes, "value under an odd name").Ok());
  ASSERT_TRUE(writer.WriteString("", "default value").Ok());
  // INT32_MIN and INT32_MAX check that both ends of the 32-bit range survive the round trip.
  ASSERT_TRUE(writer.WriteInteger("Min", INT32_MIN).Ok());
  ASSERT_TRUE(writer.WriteInteger("Max", INT32_MAX).Ok());
  ASSERT_TRUE(writer.WriteBool("Flag", true).Ok());
  ASSERT_TRUE(writer.WriteBinaryData("Raw", kOddBytes).Ok());
  // The reader compares this fractional day count with EXPECT_EQ, so the double must come back
  // exactly.
  ASSERT_TRUE(writer.WriteDateTime("Stamp", 46367.75).Ok());

  TRegistry reader(TRootKey::LocalMachine);
  // Different letter case, no leading backslash and create set to false, so this succeeds only
  // because the writer's key is already stored.
  ASSERT_TRUE(reader.OpenKey("software\\MAKER\\product", false));
  EXPECT_EQ(reader.ReadString("text").Value(), kOddBytes);
  EXPECT_EQ(reader.ReadString(kOddBytes).Value(), "value under an odd name");
  EXPECT_EQ(reader.ReadString("").Value(), "default value");
  EXPECT_EQ(reader.ReadInteger("MIN").Value(), INT32_MIN);
  EXPECT_EQ(reader.ReadInteger("Max").Value(), INT32_MAX);
  EXPECT_TRUE(reader.ReadBool("Flag").Value());
  EXPECT_EQ(reader.ReadBinaryData("Raw").Value(), kOddBytes);
  EXPECT_EQ(reader.ReadDateTime("Stamp").Value(), 46367.75);
  // Names come back in the order of their first write and with the stored spelling "Text", though
  // the value was read as "text".
  EXPECT_EQ(reader.GetValueNames(), (std::vector<std::string>{"Text", kOddBytes, "", "Min", "Max",
                                                              "Flag", "Raw", "Stamp"}));
  // Each root key has a file of its own.
  EXPECT_FALSE(TRegistry(TRootKey::CurrentUser).KeyExists("Software"));
}

TEST(Registry, MissingValuesAndWrongTypes) {
  TTempDir temp;
  TRegistry reg;
  // Without create, opening a missing key fails and leaves no key open, which is why the
  // WriteString below fails.
  EXPECT_FALSE(reg.OpenKey("Software\\None", false));
  EXPECT_FALSE(reg.KeyExists("Software\\None"));
  EXPECT_FALSE(reg.WriteString("x", "y").Ok());  // no key open

  ASSERT_TRUE(reg.OpenKey("Software\\None", true));
  EXPECT_TRUE(reg.KeyExists("SOFTWARE\\none"));
  EXPECT_TRUE(reg.KeyExists("Software"));            // a parent of a stored key
  EXPECT_EQ(reg.ReadString("missing").Value(), "");  // a missing text is empty
  EXPECT_FALSE(reg.ReadInteger("missing").Ok());     // a missing number is an error
  EXPECT_FALSE(reg.ReadBool("missing").Ok());
  EXPECT_FALSE(reg.ReadDateTime("missing").Ok());

  ASSERT_TRUE(reg.WriteInteger("Number", 5).Ok());
  ASSERT_TRUE(reg.WriteString("Text", "5").Ok());
  ASSERT_TRUE(reg.WriteBinaryData("Short", "1234").Ok());
  // Reading an integer as a string is an error, and the message quotes the name as it was asked
  // for, "number" in lower case.
  const auto asText = reg.ReadString("number");
  ASSERT_FALSE(asText.Ok());
  EXPECT_EQ(asText.Error().Message, "Invalid data type for 'number'");
  EXPECT_FALSE(reg.ReadInteger("Text").Ok());
  EXPECT_FALSE(reg.ReadDateTime("Short").Ok());  // not eight bytes

  // A write under another spelling replaces the value and keeps its first name.
  ASSERT_TRUE(reg.WriteString("NUMBER", "now text").Ok());
  // The write replaced both the value and its type, so "Number" now reads as text, and the name
  // list below still holds three entries.
  EXPECT_EQ(reg.ReadString("Number").Value(), "now text");
  EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Number", "Text", "Short"}));
}

TEST(Registry, KeysAndValuesAreDeletedWithWhatLiesBelow) {
  TTempDir temp;
  TRegistry reg;
  // "A\\Bx" starts with the same characters as "A\\B", so the deletion below shows that a key's
  // subtree ends at a path separator.
  for (const char* key : {"A\\B\\C", "A\\B\\D", "A\\Bx", "A\\E"}) {
    ASSERT_TRUE(reg.OpenKey(key, true));
    ASSERT_TRUE(reg.WriteString("v", key).Ok());
  }
  ASSERT_TRUE(reg.OpenKey("a", false));
  // Only direct children of A are listed, each once, although B has two keys of its own below it.
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"B", "Bx", "E"}));

  ASSERT_TRUE(reg.DeleteKey("a\\b").Ok());
  EXPECT_FALSE(reg.KeyExists("A\\B\\C"));
  EXPECT_FALSE(reg.KeyExists("A\\B"));
  EXPECT_TRUE(reg.KeyExists("A\\Bx"));  // a name that only starts the same stays
  // The key is already gone, so a second delete fails; deleting the root path "\\" is refused as
  // well.
  EXPECT_FALSE(reg.DeleteKey("A\\B").Ok());
  EXPECT_FALSE(reg.DeleteKey("\\").Ok());

  ASSERT_TRUE(reg.OpenKey("A\\E", false));
  // Value names also match without regard to case: "V" deletes the value written as "v".
  ASSERT_TRUE(reg.DeleteValue("V").Ok());
  EXPECT_FALSE(reg.ValueExists("v"));
  EXPECT_FALSE(reg.DeleteValue("v").Ok());
}

TEST(Registry, WritersInTwoProcessesKeepEachOthersValues) {
  TTempDir temp;
  constexpr int kWrites = 40;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    // Each child writes 40 distinct names into one key; if one writer replaced the stored data
    // from a stale read, the other's names would go missing and the count below would fall short
    // of 80.
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      TRegistry reg;
      bool ok = reg.OpenKey("Shared", true);
      for (int i = 0; ok && i < kWrites; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%d-%d", c, i);
        ok = reg.WriteInteger(name, i).Ok();
      }
      // _exit ends the child without running the exit handling it copied from the test process.
      _exit(ok ? 0 : 1);
    }
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Shared", false));
  // 2 processes × 40 writes gives 80 names.
  EXPECT_EQ(reg.GetValueNames().size(), 2u * kWrites);
}

TEST(RegistryFile, DamagedLinesAreSkipped) {
  // Feeds the parser text with one damaged line of each kind; a damaged line is skipped and
  // parsing goes on.
  const TRegHive hive = ParseRegistryText(
      "orphan=sz:before any key\n"
      "[Key]\r\n"
      "good=sz:yes\r\n"
      "good=sz:second, not read\n"
      "big=dword:4294967296\n"
      "word=dword:12x\n"
      "odd=hex:abc\n"
      "nothex=hex:zz\n"
      "notype=plain\n"
      "no equals sign\n"
      "after=sz:still in Key\n"
      "esc=sz:%4\n"
      "\xff\xfe garbage\n"
      "[unclosed\n"
      "lost=sz:under a damaged key\n");
  // "[unclosed" does not start a key, and the value after it is dropped rather than filed under
  // Key.
  ASSERT_EQ(hive.Keys.size(), 1u);
  std::vector<std::string> names;
  for (const auto& v : hive.Keys[0].Values) names.push_back(v.Name);
  // The first "good" wins; a value too large for 32 bits, "12x", an odd count of hex digits,
  // non-hex digits, a missing type, a line with no '=' and the garbage line are all skipped, while
  // "after" still belongs to Key.
  EXPECT_EQ(names, (std::vector<std::string>{"good", "after", "esc"}));
  EXPECT_EQ(hive.Keys[0].Find("good")->Bytes, "yes");
  // A lone "%4" is kept as its two characters rather than rejected.
  EXPECT_EQ(hive.Keys[0].Find("esc")->Bytes, "%4");
}

}  // namespace
