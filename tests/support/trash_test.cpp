/*
 * Moves files and folders into a trash folder under the test's temp folder and checks the files/
 * and info/ layout. Each moved item gets a .trashinfo entry with its percent-encoded original path
 * and a deletion date from the clock fixed in SetUp. A clashing name gets " (2)" before its
 * extension, refused paths leave everything in place, and a move from another file system still
 * ends with the source gone.
 */
#include "support/trash.h"

#include <gtest/gtest.h>

#include "support/date_time.h"
#include "test_support/temp_dir.h"
#include "tests/support/file_tree.h"

using namespace support;
using testing_support::MakeTree;
using testing_support::ReadTree;
using testing_support::TTempDir;
using testing_support::TTree;
namespace fs = std::filesystem;

namespace {

class Trash : public ::testing::Test {
 protected:
  // A fixed clock makes the DeletionDate lines below predictable; TearDown restores the real
  // clock.
  void SetUp() override { SetNowForTesting(TDateTime{2024, 5, 6, 7, 8, 9, 0}); }
  void TearDown() override { SetNowForTesting(std::nullopt); }

  TTempDir temp;
  const fs::path trash = temp.Path() / "xdg-data/Trash";
};

TEST_F(Trash, FilesAndFoldersGoInWithTheirOrigin) {
  MakeTree(temp.Path(), {{"one/report.txt", "1"}, {"two/report.txt", "2"},
                         {"dir/sub/x", "X"}, {"odd name%.txt", "o"}});
  EXPECT_EQ(TrashFolder(), trash.string());
  ASSERT_TRUE(MoveToTrash((temp.Path() / "one/report.txt").string()).Ok());
  ASSERT_TRUE(MoveToTrash((temp.Path() / "two/report.txt").string()).Ok());
  // The trailing slash is accepted, and the info entry records the path without it.
  ASSERT_TRUE(MoveToTrash((temp.Path() / "dir/").string()).Ok());
  ASSERT_TRUE(MoveToTrash((temp.Path() / "odd name%.txt").string()).Ok());

  // The second report.txt finds the name taken and gets " (2)" inserted before its extension.
  EXPECT_EQ(ReadTree(trash / "files"),
            (TTree{{"report.txt", "1"}, {"report (2).txt", "2"}, {"dir", "<dir>"},
                   {"dir/sub", "<dir>"}, {"dir/sub/x", "X"}, {"odd name%.txt", "o"}}));
  const std::string t = temp.Str();
  // Path percent-encodes the blank as %20 and '%' as %25, while the name under files/ stays
  // unchanged.
  EXPECT_EQ(ReadTree(trash / "info"),
            (TTree{{"report.txt.trashinfo", "[Trash Info]\nPath=" + t + "/one/report.txt\n"
                                            "DeletionDate=2024-05-06T07:08:09\n"},
                   {"report (2).txt.trashinfo", "[Trash Info]\nPath=" + t + "/two/report.txt\n"
                                                "DeletionDate=2024-05-06T07:08:09\n"},
                   {"dir.trashinfo", "[Trash Info]\nPath=" + t + "/dir\n"
                                     "DeletionDate=2024-05-06T07:08:09\n"},
                   {"odd name%.txt.trashinfo", "[Trash Info]\nPath=" + t + "/odd%20name%25.txt\n"
                                               "DeletionDate=2024-05-06T07:08:09\n"}}));
  EXPECT_FALSE(fs::exists(temp.Path() / "dir"));
  // The trash folder is created with owner-only permissions, 0700.
  EXPECT_EQ(fs::status(trash).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(Trash, RefusesWhatItMustNotTake) {
  MakeTree(temp.Path(), {{"keep", "k"}});
  // Empty text, the root, "." and ".." and a missing path are all refused.
  for (const std::string path : {"", "/", ".", "..", "missing"}) {
    EXPECT_FALSE(MoveToTrash(path).Ok()) << path;
  }
  // The folder that holds the trash cannot go into it.
  EXPECT_FALSE(MoveToTrash(temp.Str()).Ok());
  EXPECT_FALSE(MoveToTrash((temp.Path() / "xdg-data").string()).Ok());
  // After every refusal, "keep" is still in place with its contents.
  EXPECT_EQ(ReadTree(temp.Path())["keep"], "k");
}

TEST_F(Trash, AcrossFileSystemsTheCopyComesFirst) {
  testing_support::TOtherFileSystemDir other(temp.Path());
  // The test needs a second file system and is skipped without one.
  if (other.Path().empty()) GTEST_SKIP() << "no second file system";
  MakeTree(other.Path(), {{"data/a", "A"}, {"data/b/c", "C"}});
  ASSERT_TRUE(MoveToTrash((other.Path() / "data").string()).Ok());
  // The source is gone and the whole tree arrived, so the removal came only after a complete copy.
  EXPECT_FALSE(fs::exists(other.Path() / "data"));
  EXPECT_EQ(ReadTree(trash / "files"),
            (TTree{{"data", "<dir>"}, {"data/a", "A"}, {"data/b", "<dir>"}, {"data/b/c", "C"}}));
  EXPECT_TRUE(fs::exists(trash / "info/data.trashinfo"));
}

}  // namespace
