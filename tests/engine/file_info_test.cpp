/*
 * Tests the file-list types. Add keeps only the digits of a size. GetItem copies the stored fields
 * into an MFtpFileInfo and leaves fields the list does not hold, such as Extra and IsFile, as they
 * were. Name lookup ignores case, and a column can be set for one entry or cleared for all.
 * SizeValue covers the full 64-bit range, and TFiles treats an entry as a directory by its first
 * attribute letter.
 */
#include "engine/file_info.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TMFtpFileInfoList Sample() {
  TMFtpFileInfoList list;
  list.Add("readme", "-rw-r--r--", "", "", "1,234", "2025-03-12 14:05:00");
  list.Add("big.iso", "-rw-r--r--", "desc", "-> x", "5368709120", "2025-03-12");
  list.Add("dir", "drwxr-xr-x", "", "", "-", "1999-01-05");
  return list;
}

}  // namespace

TEST(FileInfoList, AddKeepsDigitsOnlyAndGetItemFillsFields) {
  const TMFtpFileInfoList list = Sample();
  ASSERT_EQ(list.Count(), 3);
  MFtpFileInfo info;
  info.Extra = "kept";
  info.IsFile = true;
  ASSERT_TRUE(list.GetItem(1, info));
  EXPECT_EQ(info.FileName, "big.iso");
  EXPECT_EQ(info.Size, "5368709120");
  EXPECT_EQ(info.LinkTarget, "-> x");
  EXPECT_EQ(info.Description, "desc");
  EXPECT_EQ(info.DateTime, "2025-03-12");
  EXPECT_EQ(info.Extra, "kept");
  EXPECT_TRUE(info.IsFile);
  EXPECT_EQ(SizeValue(info.Size), 5368709120ULL);
  ASSERT_TRUE(list.GetItem(0, info));
  // "1,234" is stored as 1234 and "-" as empty, and indexes 3 and -1 of the three-entry list
  // return false.
  EXPECT_EQ(info.Size, "1234");
  ASSERT_TRUE(list.GetItem(2, info));
  EXPECT_EQ(info.Size, "");
  EXPECT_FALSE(list.GetItem(3, info));
  EXPECT_FALSE(list.GetItem(-1, info));
}

TEST(FileInfoList, IndexOfNameIgnoresCase) {
  const TMFtpFileInfoList list = Sample();
  EXPECT_EQ(list.IndexOfName("README"), 0);
  EXPECT_EQ(list.IndexOfName("Big.ISO"), 1);
  EXPECT_EQ(list.IndexOfName("read"), -1);
}

// SetColumn on index 5 of three entries fails. Assign replaces the "stale" entry, and assigning a
// list to itself keeps its three entries.
TEST(FileInfoList, ColumnsAssignAndClear) {
  TMFtpFileInfoList list = Sample();
  EXPECT_TRUE(list.SetColumn(0, TFileInfoColumn::FileName, "renamed"));
  EXPECT_FALSE(list.SetColumn(5, TFileInfoColumn::FileName, "x"));
  list.ClearColumn(TFileInfoColumn::DateTime);
  TMFtpFileInfoList copy;
  copy.Add("stale", "", "", "", "", "");
  copy.Assign(list);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Item(0).FileName, "renamed");
  EXPECT_EQ(copy.Item(1).DateTime, "");
  EXPECT_EQ(copy.Item(1).Description, "desc");
  copy.Assign(copy);
  EXPECT_EQ(copy.Count(), 3);
  copy.Clear();
  EXPECT_EQ(copy.Count(), 0);
}

// UINT64_MAX parses, one more overflows to nullopt, and an empty string gives nullopt.
TEST(FileInfo, SizeValues) {
  EXPECT_EQ(SizeValue("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(SizeValue("18446744073709551616"), std::nullopt);
  EXPECT_EQ(SizeValue(""), std::nullopt);
  EXPECT_EQ(DigitsOnly("1,234 bytes"), "1234");
}

// A first letter of d or D marks a directory. Links and empty attributes count as files.
TEST(Files, DirectoryByFirstAttributeLetter) {
  struct {
    const char* attributes;
    bool isFile;
  } const cases[] = {{"drwxr-xr-x", false}, {"D", false}, {"-rw-r--r--", true},
                     {"lrwxrwxrwx", true},  {"", true}};
  for (const auto& c : cases) {
    MFtpFileInfo info;
    info.Attributes = c.attributes;
    info.FileName = "x";
    TFiles f(info);
    EXPECT_EQ(f.Info().IsFile, c.isFile) << c.attributes;
    f.ChangeName("y");
    EXPECT_EQ(f.Info().FileName, "y");
  }
}
