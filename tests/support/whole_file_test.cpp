/*
 * Checks that ReadWholeFile returns bytes unchanged and reports errno codes, and that
 * ReplaceFileAtomically gives a new file the mode passed in, keeps an existing file's mode, and
 * leaves no temporary file behind, whether the replacement succeeds or fails.
 */
#include "support/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "test_support/temp_dir.h"

using namespace support;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  // 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file type bits.
  return st.st_mode & 07777;
}

TEST(WholeFile, ReadsAnyBytesAndTellsAMissingFile) {
  TTempDir temp;
  const std::string bytes("a\0b\r\n\xff", 6);
  const auto read = ReadWholeFile(temp.WriteFile("x.bin", bytes));
  ASSERT_TRUE(read.Ok());
  EXPECT_EQ(read.Value(), bytes);

  const auto missing = ReadWholeFile(temp.Str() + "/none");
  ASSERT_FALSE(missing.Ok());
  EXPECT_EQ(missing.Error().Code, ENOENT);
}

TEST(WholeFile, ReplacementKeepsTheOldFilesModeAndLeavesNoTemporaryFile) {
  TTempDir temp;
  const std::string path = temp.Str() + "/new/store.txt";
  // With the parent folder missing, the call fails with ENOENT.
  EXPECT_EQ(ReplaceFileAtomically(path, "one").Error().Code, ENOENT);
  fs::create_directories(temp.Path() / "new");
  ASSERT_TRUE(ReplaceFileAtomically(path, "one", 0600).Ok());
  EXPECT_EQ(TTempDir::ReadFile(path), "one");
  EXPECT_EQ(ModeOf(path), 0600u);

  ::chmod(path.c_str(), 0640);
  // No mode is passed here, and the 0640 set by chmod survives the replacement.
  ASSERT_TRUE(ReplaceFileAtomically(path, "two").Ok());
  EXPECT_EQ(TTempDir::ReadFile(path), "two");
  EXPECT_EQ(ModeOf(path), 0640u);
  // Nothing of the temporary files stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()),
                          fs::directory_iterator()),
            1);
}

TEST(WholeFile, AFailedReplacementLeavesTheTargetAsItWas) {
  TTempDir temp;
  // A folder where the file should be: the rename fails after the bytes were written.
  const std::string path = temp.Str() + "/taken";
  // The folder "inside" makes "taken" a non-empty folder, so renaming over it fails.
  fs::create_directories(path + "/inside");
  const auto written = ReplaceFileAtomically(path, "new");
  ASSERT_FALSE(written.Ok());
  EXPECT_NE(written.Error().Message.find("Cannot write " + path), std::string::npos);
  EXPECT_TRUE(fs::is_directory(path + "/inside"));
  for (const auto& entry : fs::directory_iterator(temp.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
}

}  // namespace
