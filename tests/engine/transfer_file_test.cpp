// TTransferFile, the local side of a transfer: a replacement lands only at Commit (under the
// target's name, with the old file's permission bits, behind a link), an abandoned one leaves
// the old file and no temporary file; continuing appends to the existing file.
#include "engine/transfer_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "test_support/temp_dir.h"

using engine::TTransferFile;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

int EntriesIn(const fs::path& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace

TEST(TransferFile, ReplacementLandsOnlyAtCommit) {
  TTempDir dir;
  struct TCase {
    const char* name;
    bool commit;
    bool sync;
    std::string expected;
  };
  for (const TCase& c : {TCase{"abandoned", false, false, "old"},
                         TCase{"committed", true, false, "new!"},
                         TCase{"committed and synced", true, true, "new!"}}) {
    SCOPED_TRACE(c.name);
    const std::string target = dir.WriteFile("work/a.bin", "old");
    chmod(target.c_str(), 0640);
    TTransferFile file;
    bool exists = false;
    ASSERT_TRUE(file.CheckTarget(target, exists).Ok());
    EXPECT_TRUE(exists);
    ASSERT_TRUE(file.BeginReplace(target).Ok());
    ASSERT_TRUE(file.Write("new!", 4).Ok());
    EXPECT_EQ(TTempDir::ReadFile(target), "old");  // not before the commit
    EXPECT_EQ(EntriesIn(dir.Path() / "work"), 2);
    if (c.commit) {
      ASSERT_TRUE(file.Commit(c.sync).Ok());
    } else {
      file.Abandon();
    }
    EXPECT_EQ(TTempDir::ReadFile(target), c.expected);
    EXPECT_EQ(EntriesIn(dir.Path() / "work"), 1);
    EXPECT_EQ(ModeOf(target), 0640u);
  }
}

TEST(TransferFile, NewFilesLinksAndContinuing) {
  TTempDir dir;
  // A new file, dropped with the object unless committed.
  const std::string fresh = (dir.Path() / "fresh.bin").string();
  {
    TTransferFile file;
    ASSERT_TRUE(file.BeginReplace(fresh).Ok());
    ASSERT_TRUE(file.Write("x", 1).Ok());
  }
  EXPECT_FALSE(fs::exists(fresh));
  // Checked and found absent, then created: the mode a plain open would give.
  {
    TTransferFile file;
    bool exists = true;
    ASSERT_TRUE(file.CheckTarget(fresh, exists).Ok());
    EXPECT_FALSE(exists);
    ASSERT_TRUE(file.BeginReplace(fresh).Ok());
    ASSERT_TRUE(file.Commit(false).Ok());
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(ModeOf(fresh), 0666u & ~mask);
  }
  fs::remove(fresh);

  // A link keeps pointing at the replaced file.
  const std::string real = dir.WriteFile("real.bin", "old");
  const fs::path link = dir.Path() / "link.bin";
  fs::create_symlink(real, link);
  {
    TTransferFile file;
    ASSERT_TRUE(file.BeginReplace(link.string()).Ok());
    ASSERT_TRUE(file.Write("new", 3).Ok());
    ASSERT_TRUE(file.Commit(false).Ok());
  }
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(TTempDir::ReadFile(real), "new");

  // Continuing writes after the end.
  {
    TTransferFile file;
    ASSERT_TRUE(file.BeginContinue(real).Ok());
    EXPECT_EQ(file.Size(), 3);
    ASSERT_TRUE(file.Write("+more", 5).Ok());
    ASSERT_TRUE(file.Commit(false).Ok());
  }
  EXPECT_EQ(TTempDir::ReadFile(real), "new+more");

  // A folder is no target, and a missing folder no place for one.
  TTransferFile file;
  bool exists = false;
  EXPECT_FALSE(file.CheckTarget(dir.Str(), exists).Ok());
  EXPECT_FALSE(file.BeginReplace((dir.Path() / "no/such/x.bin").string()).Ok());
  EXPECT_FALSE(file.OpenSource(dir.Str()).Ok());
  char buffer[8] = {};
  ASSERT_TRUE(file.OpenSource(real).Ok());
  const auto read = file.ReadAt(buffer, sizeof buffer, 3);
  ASSERT_TRUE(read.Ok());
  EXPECT_EQ(std::string(buffer, read.Value()), "+more");
}
