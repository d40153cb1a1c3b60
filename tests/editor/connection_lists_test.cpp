// The browse history, favourites and host list files: loading, the browse history's round
// trip, and records whose password field cannot be read.
#include "editor/core/connection_lists.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scramble.h"
#include "support/text.h"
#include "test_support/temp_dir.h"

namespace {

using testing_support::TTempDir;

// Turns a plain password into the scrambled hexadecimal form the list files store, so the cases
// can be written with readable passwords.
std::string Hex(const std::string& plain) {
  return support::ScrambleToHex(plain, support::PasswordKey);
}

// Each case loads one file and saves it elsewhere. The saved text shows the rules: fields are
// trimmed, lines end in CR LF, missing fields are added, a field that is not a number becomes 0,
// hex is upper-cased, and extra fields are dropped.
TEST(ConnectionLists, BrowseFileLoadsAndSavesBackTheSameRecords) {
  TTempDir dir;
  struct {
    const char* name;
    std::string file;
    std::string saved;  // what Save writes back
  } cases[] = {
      {"blank line and empty first fields", "\r\n|x|y|1\r\n   |a\r\n", ""},
      {"empty password, number", "a|b||7\r\n", "a|b||7\r\n"},
      {"fields trimmed, LF line ends", " a | b |" + Hex("pw") + "| 3 \n", "a|b|" + Hex("pw") + "|3\r\n"},
      {"missing fields", "only\r\n", "only|||0\r\n"},
      {"not a number", "a|b||x7\r\n", "a|b||0\r\n"},
      {"extra fields dropped", "a|b||1|more\r\n", "a|b||1\r\n"},
      {"lower-case hex", "a|b|" + support::LowerCase(Hex("pw")) + "|2\r\n", "a|b|" + Hex("pw") + "|2\r\n"},
      // Unreadable passwords keep their records, written back as they were.
      {"password not hexadecimal", "a|b|not-hex|1\r\nc|d|" + Hex("ok") + "|2\r\n",
       "a|b|not-hex|1\r\nc|d|" + Hex("ok") + "|2\r\n"},
      {"odd digit count", "a|b|ABC|1\r\n", "a|b|ABC|1\r\n"},
  };
  // Every case writes the same file name, so each WriteFile replaces the previous case's file.
  for (const auto& c : cases) {
    const std::string file = dir.WriteFile("oltavo.brw.dat", c.file);
    // A fresh list per case, so no record carries over from the case before.
    editor::TBrowseClass browse;
    ASSERT_TRUE(browse.Load(file).Ok()) << c.name;
    const std::string out = dir.Str() + "/out.brw.dat";
    ASSERT_TRUE(browse.Save(out).Ok()) << c.name;
    EXPECT_EQ(TTempDir::ReadFile(out), c.saved) << c.name;
  }
}

TEST(ConnectionLists, BrowseItemsCarryTheirFields) {
  TTempDir dir;
  const std::string file =
      dir.WriteFile("b.dat", "host|user|" + Hex("secret") + "|42\r\nx|y|zz|1\r\n");
  editor::TBrowseClass browse;
  ASSERT_TRUE(browse.Load(file).Ok());
  ASSERT_EQ(browse.Count(), 2u);
  const auto& a = browse.Item(0);
  EXPECT_EQ(a.First, "host");
  EXPECT_EQ(a.Second, "user");
  EXPECT_EQ(a.Password.Plain, "secret");
  EXPECT_EQ(a.Number, 42);
  // "zz" cannot be read as a password, so Plain stays empty while Stored keeps the text for
  // writing back.
  EXPECT_EQ(browse.Item(1).Password.Plain, std::nullopt);
  EXPECT_EQ(browse.Item(1).Password.Stored, "zz");
  // Loading again replaces the list; Clear empties it.
  ASSERT_TRUE(browse.Load(file).Ok());
  // Still two after the second load, not four, because Load replaces the list instead of appending
  // to it.
  EXPECT_EQ(browse.Count(), 2u);
  browse.Clear();
  EXPECT_EQ(browse.Count(), 0u);
}

TEST(ConnectionLists, FavouritesAndHostListFields) {
  TTempDir dir;
  const std::string fav = dir.WriteFile(
      "f.dat", "a|b|" + Hex("p1") + "|5|c|d|e\r\nshort|x\r\n|skipped\r\nbad|pw|QQ|1|3|4|5\r\n");
  editor::TFavoritesClass favourites;
  ASSERT_TRUE(favourites.Load(fav).Ok());
  ASSERT_EQ(favourites.Count(), 3u);
  EXPECT_EQ(favourites.Item(0).Password.Plain, "p1");
  EXPECT_EQ(favourites.Item(0).Number, 5);
  EXPECT_EQ(favourites.Item(0).Third, "c");
  EXPECT_EQ(favourites.Item(0).Fourth, "d");
  EXPECT_EQ(favourites.Item(0).Fifth, "e");
  EXPECT_EQ(favourites.Item(1).Fifth, "");
  EXPECT_EQ(favourites.Item(2).Password.Plain, std::nullopt);
  EXPECT_EQ(favourites.Item(2).Fifth, "5");

  const std::string hat = dir.WriteFile(
      "HatObj.dat", "n|t|" + Hex("hp") + "|4|5|6|1|0|257|x|2121|9\r\nm|t||||||||||\r\n");
  const editor::THatObject hosts(hat);
  ASSERT_TRUE(hosts.LoadStatus().Ok());
  ASSERT_EQ(hosts.Count(), 2u);
  const auto& e = hosts.Entry(0);
  EXPECT_EQ(e.Password.Plain, "hp");
  EXPECT_EQ(e.Text6, "6");
  EXPECT_EQ(e.Flags[0], 1);
  EXPECT_EQ(e.Flags[2], 1);  // kept in one byte
  EXPECT_EQ(e.Flags[3], 0);  // not a number
  EXPECT_EQ(e.Port, 2121);
  EXPECT_EQ(e.Number, 9);
  // An empty port field gives 21, not 0.
  EXPECT_EQ(hosts.Entry(1).Port, 21);  // empty port field
  EXPECT_EQ(hosts.Entry(1).Number, 0);
  // An empty path yields an empty list.
  EXPECT_EQ(editor::THatObject("").Count(), 0u);
}

TEST(ConnectionLists, DataFolderListsLoadAtStartAndBrowseSavesAtClose) {
  TTempDir dir;
  // Missing files are empty lists, and closing writes the (empty) browse history.
  {
    const editor::TConnectionLists lists(dir.Str());
    EXPECT_TRUE(lists.Problems().empty());
    EXPECT_EQ(lists.Browse.Count() + lists.Favorites.Count() + lists.Hosts.Count(), 0u);
    ASSERT_TRUE(lists.SaveBrowse().Ok());
    EXPECT_EQ(TTempDir::ReadFile(dir.Str() + "/oltavo.brw.dat"), "");
  }
  // The browse record's password "junk" cannot be read, yet SaveBrowse writes the line back
  // unchanged.
  dir.WriteFile("oltavo.brw.dat", "a|b|junk|1\r\n");
  dir.WriteFile("oltavo.fav.dat", "f|g||2|||\r\n");
  dir.WriteFile("HatObj.dat", "h|i|||||||||21|0\r\n");
  {
    const editor::TConnectionLists lists(dir.Str());
    EXPECT_EQ(lists.Browse.Count(), 1u);
    EXPECT_EQ(lists.Favorites.Count(), 1u);
    EXPECT_EQ(lists.Hosts.Count(), 1u);
    ASSERT_TRUE(lists.SaveBrowse().Ok());
  }
  EXPECT_EQ(TTempDir::ReadFile(dir.Str() + "/oltavo.brw.dat"), "a|b|junk|1\r\n");
}

TEST(ConnectionLists, BrowseFileThatCannotBeReadIsNotOverwritten) {
  TTempDir dir;
  // A folder in place of the file: reading fails, whoever runs the test.
  std::filesystem::create_directory(dir.Path() / "oltavo.brw.dat");
  const editor::TConnectionLists lists(dir.Str());
  EXPECT_EQ(lists.Problems().size(), 1u);
  EXPECT_FALSE(lists.SaveBrowse().Ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "oltavo.brw.dat"));
}

}  // namespace
