/*
 * Tests the local file helpers against real trees in a TTempDir, built with MakeTree and read back
 * with ReadTree; expected trees of the temp root include the "home" folder a TTempDir holds.
 * Covered are the guard against deleting paths that name too much, removal that does not follow
 * links, numbered names on collision, rename that refuses to replace, the inside check, and copy
 * and move with and without permission to replace, including a move across file systems.
 */
#include "support/local_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support/temp_dir.h"
#include "tests/support/file_tree.h"

using namespace support;
using testing_support::MakeTree;
using testing_support::ReadTree;
using testing_support::TTempDir;
using testing_support::TTree;

namespace {

// By the table, a path is refused when it is empty, only slashes, or when its last name, trailing
// slashes ignored, is "." or ".."; a ".." earlier in the path is accepted, as in "../a" and
// "a/../b".
TEST(LocalFiles, WholeTreeDeletionRefusesWhatNamesTooMuch) {
  const struct {
    std::string path;
    bool allowed;
  } cases[] = {
      {"", false},       {"/", false},         {"//", false},   {".", false},
      {"..", false},     {"./", false},        {"../", false},  {"a/..", false},
      {"/tmp/..", false}, {"a/b/../..", false}, {"/tmp/x/../../", false},
      {"a", true},       {"a/", true},         {"../a", true},  {"/tmp/x", true},
      {"a/./b", true},   {"a/b/..", false},    {"/tmp/x/.", false}, {"a/../b", true},
      {"/tmp/x/..//", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckTreeDeletable(c.path).Ok(), c.allowed) << c.path;
}

TEST(LocalFiles, RemoveTreeKeepsWhatALinkPointsTo) {
  TTempDir temp;
  // gone/link points at ../keep; removing "gone" must delete the link itself and leave keep/file.
  MakeTree(temp.Path(), {{"keep/file", "x"}, {"gone/link", "-> ../keep"}, {"gone/f", "y"}});
  ASSERT_TRUE(RemoveTree(temp.Path() / "gone").Ok());
  EXPECT_EQ(ReadTree(temp.Path()), (TTree{{"home", "<dir>"}, {"keep", "<dir>"}, {"keep/file", "x"}}));
  EXPECT_FALSE(RemoveTree("..").Ok());
}

TEST(LocalFiles, NamesOnCollision) {
  TTempDir temp;
  MakeTree(temp.Path(), {{"report.txt", "1"}, {"report (2).txt", "2"}, {".profile", "p"}, {"dir", "<dir>"}});
  const auto& t = temp.Path();
  // report.txt and report (2).txt are both taken, so the first free number is 3.
  EXPECT_EQ(FreeName(t / "report.txt"), t / "report (3).txt");
  EXPECT_EQ(FreeName(t / "free.txt"), t / "free.txt");
  // A name whose only dot is its first character has no extension, so the number goes at the end,
  // as it does for a folder without a dot.
  EXPECT_EQ(FreeName(t / ".profile"), t / ".profile (2)");
  EXPECT_EQ(FreeName(t / "dir"), t / "dir (2)");
  EXPECT_EQ(FreeName(t / "archive.tar.gz"), t / "archive.tar.gz");
  // Only the last dot splits off the extension, so the number lands between ".tar" and ".gz".
  EXPECT_EQ(CollisionName(t / "archive.tar.gz", 2), t / "archive.tar (2).gz");
}

TEST(LocalFiles, RenameNeverReplaces) {
  TTempDir temp;
  MakeTree(temp.Path(), {{"a", "A"}, {"b", "B"}});
  const Status refused = RenameNoReplace(temp.Path() / "a", temp.Path() / "b");
  EXPECT_FALSE(refused.Ok());
  EXPECT_EQ(refused.Error().Code, EEXIST);
  EXPECT_TRUE(RenameNoReplace(temp.Path() / "a", temp.Path() / "c").Ok());
  EXPECT_EQ(ReadTree(temp.Path()), (TTree{{"home", "<dir>"}, {"b", "B"}, {"c", "A"}}));
}

TEST(LocalFiles, SameOrInside) {
  TTempDir temp;
  MakeTree(temp.Path(), {{"a/b", "<dir>"}, {"ab", "<dir>"}, {"link", "-> a"}});
  const auto& t = temp.Path();
  EXPECT_TRUE(IsSameOrInside(t / "a", t / "a"));
  EXPECT_TRUE(IsSameOrInside(t / "a/b/new", t / "a/"));
  // Links and ".." are resolved before comparing, and the comparison is by whole names, so "ab" is
  // not inside "a"; the child need not exist.
  EXPECT_TRUE(IsSameOrInside(t / "link/b", t / "a"));
  EXPECT_TRUE(IsSameOrInside(t / "ab/../a/x", t / "a"));
  EXPECT_FALSE(IsSameOrInside(t / "ab", t / "a"));
  EXPECT_FALSE(IsSameOrInside(t / "a", t / "a/b"));
}

TEST(LocalFiles, IsDirectoryFollowsLinks) {
  TTempDir temp;
  MakeTree(temp.Path(), {{"d", "<dir>"}, {"f", "x"}, {"ld", "-> d"}, {"dangling", "-> nowhere"}});
  EXPECT_TRUE(IsDirectory((temp.Path() / "d").string()));
  EXPECT_TRUE(IsDirectory((temp.Path() / "ld").string()));
  EXPECT_FALSE(IsDirectory((temp.Path() / "f").string()));
  EXPECT_FALSE(IsDirectory((temp.Path() / "dangling").string()));
  EXPECT_FALSE(IsDirectory((temp.Path() / "missing").string()));
  EXPECT_FALSE(IsDirectory(""));
}

TEST(LocalFiles, CopyTreeKeepsLinksAndRefusesToReplaceUnlessAsked) {
  TTempDir temp;
  const auto src = temp.Path() / "src", dst = temp.Path() / "dst";
  MakeTree(src, {{"a.txt", "A"}, {"sub/b.txt", "B"}, {"sub/link", "-> b.txt"}, {"empty", "<dir>"}});
  std::vector<TError> failures;
  ASSERT_TRUE(CopyEntry(src, dst, false, failures));
  EXPECT_EQ(ReadTree(dst), ReadTree(src));
  EXPECT_EQ(fs::last_write_time(dst / "a.txt"), fs::last_write_time(src / "a.txt"));

  // Not asked to replace: the folder is in the way, nothing changes.
  MakeTree(src, {{"a.txt", "A2"}});
  // dst already exists and replacing was not allowed: one failure is recorded and a.txt keeps its
  // old content.
  EXPECT_FALSE(CopyEntry(src, dst, false, failures));
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_EQ(ReadTree(dst)["a.txt"], "A");

  // Asked to: the folders merge, files and links are replaced, extra files stay.
  MakeTree(dst, {{"extra", "E"}});
  failures.clear();
  // With replacing allowed, dst/extra, which src does not have, survives the merge.
  ASSERT_TRUE(CopyEntry(src, dst, true, failures));
  TTree expected = ReadTree(src);
  expected["extra"] = "E";
  EXPECT_EQ(ReadTree(dst), expected);
}

TEST(LocalFiles, CopyReportsSpecialFilesAndGoesOn) {
  TTempDir temp;
  const auto src = temp.Path() / "src";
  MakeTree(src, {{"a", "A"}, {"z", "Z"}});
  ASSERT_EQ(mkfifo((src / "pipe").c_str(), 0600), 0);  // reading it would block for ever
  std::vector<TError> failures;
  // The pipe is reported by name while the other files are still copied, and the copy as a whole
  // reports failure.
  EXPECT_FALSE(CopyEntry(src, temp.Path() / "dst", false, failures));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].Message.find("pipe"), std::string::npos);
  EXPECT_EQ(ReadTree(temp.Path() / "dst"), (TTree{{"a", "A"}, {"z", "Z"}}));
}

TEST(LocalFiles, FailedCopyLeavesTheOldTarget) {
  TTempDir temp;
  MakeTree(temp.Path(), {{"old", "keep me"}});
  std::vector<TError> failures;
  // The source is missing, so even with replacing allowed the existing target keeps its content.
  EXPECT_FALSE(CopyEntry(temp.Path() / "missing", temp.Path() / "old", true, failures));
  EXPECT_EQ(ReadTree(temp.Path()), (TTree{{"home", "<dir>"}, {"old", "keep me"}}));
}

TEST(LocalFiles, MoveMergesIntoAnExistingFolderWhenAsked) {
  TTempDir temp;
  MakeTree(temp.Path(), {{"src/a", "new"}, {"src/sub/b", "B"}, {"dst/a", "old"}, {"dst/c", "C"}});
  std::vector<TError> failures;
  // Refused without permission to replace, and the source stays in place.
  EXPECT_FALSE(MoveEntry(temp.Path() / "src", temp.Path() / "dst", false, failures));
  EXPECT_TRUE(fs::exists(temp.Path() / "src/a"));
  failures.clear();
  ASSERT_TRUE(MoveEntry(temp.Path() / "src", temp.Path() / "dst", true, failures));
  // dst/a takes the moved content, dst/c stays and src is gone.
  EXPECT_EQ(ReadTree(temp.Path()), (TTree{{"home", "<dir>"}, {"dst", "<dir>"}, {"dst/a", "new"},
                                          {"dst/c", "C"}, {"dst/sub", "<dir>"}, {"dst/sub/b", "B"}}));
}

}  // namespace

namespace {

TEST(LocalFiles, MoveAcrossFileSystemsCopiesThenDeletes) {
  TTempDir temp;
  testing_support::TOtherFileSystemDir other(temp.Path());
  // Skipped when TOtherFileSystemDir found no /dev/shm on a different device from the temp folder.
  if (other.Path().empty()) GTEST_SKIP() << "no second file system";
  const TTree tree{{"a", "A"}, {"sub", "<dir>"}, {"sub/b", "B"}, {"sub/l", "-> b"}};
  MakeTree(other.Path() / "src", tree);
  MakeTree(other.Path(), {{"link", "-> src"}});
  std::vector<TError> failures;
  ASSERT_TRUE(MoveEntry(other.Path() / "src", temp.Path() / "moved", false, failures));
  // The source is gone after the move, and the tree arrives with its relative link intact.
  EXPECT_FALSE(fs::exists(other.Path() / "src"));
  EXPECT_EQ(ReadTree(temp.Path() / "moved"), tree);
  // A link moves as a link.
  ASSERT_TRUE(MoveEntry(other.Path() / "link", temp.Path() / "link", false, failures));
  EXPECT_TRUE(fs::is_symlink(temp.Path() / "link"));
  EXPECT_TRUE(failures.empty());
}

}  // namespace
