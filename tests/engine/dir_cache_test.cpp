/*
 * Tests the directory-listing cache: how server, port, user and path become a key and a file name
 * in the DirCache folder, the CR LF text format of a saved listing, expiry counted in days on
 * load, and how damaged or unsafe content is refused. Tests that touch files create a TTempDir
 * first, and the expected folder shows that CacheFolder lies under that temporary home.
 * SaveCacheList writes a listing, LoadCacheList fills a TMFtpFileInfoList only when it succeeds,
 * and DeleteCacheFiles removes both the .cached and .cachef files of one directory.
 */
#include "engine/dir_cache.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <set>

#include "test_support/temp_dir.h"

using namespace engine;
using testing_support::TTempDir;

namespace {

// The arguments of Add are name, attributes, description, link target, size and date, as the saved
// file shows. The entries cover a blank in a name, a size above 32 bits (5368709120 = 5 × 2^30), a
// tab with link and description, and an entry with only a name.
TMFtpFileInfoList Sample() {
  TMFtpFileInfoList list;
  list.Add("my file.txt", "-rw-r--r--", "", "", "5368709120", "2025-03-12 14:05:00");
  list.Add("tab\there", "lrwxrwxrwx", "a description", "-> target", "1", "1999-01-05");
  list.Add("empty", "", "", "", "", "");
  return list;
}

// Sets access and modification time to 10:00 local time on the given day. tm_isdst -1 lets mktime
// choose daylight saving, and the hour keeps the time clear of midnight so a one-hour shift cannot
// change the day.
void SetLocalModificationDay(const std::string& path, int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 10;
  tm.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Compares every field that the cache file stores.
void ExpectSameList(const TMFtpFileInfoList& a, const TMFtpFileInfoList& b) {
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    EXPECT_EQ(a.Item(i).FileName, b.Item(i).FileName);
    EXPECT_EQ(a.Item(i).Attributes, b.Item(i).Attributes);
    EXPECT_EQ(a.Item(i).DateTime, b.Item(i).DateTime);
    EXPECT_EQ(a.Item(i).Size, b.Item(i).Size);
    EXPECT_EQ(a.Item(i).LinkTarget, b.Item(i).LinkTarget);
    EXPECT_EQ(a.Item(i).Description, b.Item(i).Description);
  }
}

}  // namespace

// The users anonymous and FTP are left out of the name, while another user appears as "-(joe)".
// Each slash becomes "-" and ":" becomes "~". The last argument picks the suffix: true gives
// .cached and false gives .cachef.
TEST(DirCache, FileNames) {
  TTempDir temp;
  const std::string folder = temp.Str() + "/home/DirCache/";
  EXPECT_EQ(CacheFolder(), folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(CacheFileName("srv", "anonymous", "/pub/docs", 21, true),
            folder + "srv[21]--pub-docs.cached");
  EXPECT_EQ(CacheFileName("srv", "FTP", "/pub/docs", 21, false),
            folder + "srv[21]--pub-docs.cachef");
  EXPECT_EQ(CacheKey("srv", "joe", "/pub/docs", 2121), "srv[2121]-(joe)--pub-docs");
  EXPECT_EQ(CacheKey("srv", "ftp", "/a:b", 21), "srv[21]--a~b");
}

// The alphabet has 14 characters, so 1 + 14 + 196 + 2744 = 2955 paths are built, each once,
// because only strings one character shorter are extended. Every key must be new to the set.
TEST(DirCache, DifferentDirectoriesNeverShareAFile) {
  // Every path of up to three characters from an alphabet of the characters the name
  // rewrites, plus users and servers that mimic the separators.
  const std::string alphabet = "/-\\:~%*?\"([)]a";
  std::vector<std::string> dirs = {""};
  for (int length = 1; length <= 3; ++length) {
    const size_t before = dirs.size();
    for (size_t i = 0; i < before; ++i)
      if (dirs[i].size() == static_cast<size_t>(length - 1))
        for (char c : alphabet) dirs.push_back(dirs[i] + c);
  }
  std::set<std::string> keys;
  for (const auto& dir : dirs)
    EXPECT_TRUE(keys.insert(CacheKey("srv", "joe", dir, 21)).second) << dir;
  // These pairs check that ")-" in a user or "[1]-" in a server cannot make two different paths
  // share a key.
  EXPECT_NE(CacheKey("srv", "a)-x", "/y", 21), CacheKey("srv", "a", "x)-/y", 21));
  EXPECT_NE(CacheKey("s[1]-x", "ftp", "/", 2), CacheKey("s", "ftp", "x/", 1));
}

TEST(DirCache, SaveAndLoadRoundTrip) {
  TTempDir temp;
  const std::string name = CacheFileName("srv", "joe", "/pub", 21, false);
  ASSERT_TRUE(SaveCacheList(name, Sample()));
  // A saved file is the count followed by six CR LF lines per entry: name, attributes, date, size,
  // link target and description.
  EXPECT_EQ(TTempDir::ReadFile(name),
            "3\r\n"
            "my file.txt\r\n-rw-r--r--\r\n2025-03-12 14:05:00\r\n5368709120\r\n\r\n\r\n"
            "tab\there\r\nlrwxrwxrwx\r\n1999-01-05\r\n1\r\n-> target\r\na description\r\n"
            "empty\r\n\r\n\r\n\r\n\r\n\r\n");
  TMFtpFileInfoList loaded;
  loaded.Add("old", "", "", "", "", "");
  // Loading replaces the "old" entry instead of appending to it.
  ASSERT_TRUE(LoadCacheList(name, loaded, 0));
  ExpectSameList(loaded, Sample());
  // replaced in place, no temporary file left behind
  ASSERT_TRUE(SaveCacheList(name, TMFtpFileInfoList()));
  ASSERT_TRUE(LoadCacheList(name, loaded, 0));
  EXPECT_EQ(loaded.Count(), 0);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CacheFolder())) {
    (void)entry;
    ++files;
  }
  // Saving again over the same name leaves one file in the folder, so the save leaves no temporary
  // file behind.
  EXPECT_EQ(files, 1);
}

TEST(DirCache, ExpiryCountsDays) {
  TTempDir temp;
  const std::string name = CacheFileName("srv", "ftp", "/", 21, true);
  ASSERT_TRUE(SaveCacheList(name, Sample()));
  // With expire 7, six days after the file's day is still fresh and seven days after is stale.
  // With expire 1, only the same day is fresh. Zero or a negative value never expires, and a today
  // earlier than the file's day counts as fresh.
  SetLocalModificationDay(name, 2025, 3, 28);
  struct {
    int expire;
    support::TDateTime today;
    bool fresh;
  } const cases[] = {
      {7, {2025, 3, 28}, true},  {7, {2025, 3, 31}, true},  {7, {2025, 4, 1}, true},
      {7, {2025, 4, 3}, true},   {7, {2025, 4, 4}, false},  {1, {2025, 3, 28}, true},
      {1, {2025, 3, 29}, false}, {0, {2030, 1, 1}, true},   {-3, {2030, 1, 1}, true},
      {7, {2024, 12, 31}, true},
  };
  for (const auto& c : cases) {
    TMFtpFileInfoList list;
    EXPECT_EQ(LoadCacheList(name, list, c.expire, c.today), c.fresh)
        << c.expire << " days on " << c.today.Month << "/" << c.today.Day;
  }
}

TEST(DirCache, LineBreaksInFieldsAreNotCached) {
  TTempDir temp;
  const std::string name = CacheFileName("srv", "ftp", "/x", 21, false);
  ASSERT_TRUE(SaveCacheList(name, Sample()));
  // A CR or LF inside a field would break the one-field-per-line format. The save is refused, and
  // the file saved just before is removed too.
  for (const char* bad : {"evil\r\n3", "lf\nonly", "cr\ronly"}) {
    TMFtpFileInfoList list = Sample();
    list.Add(bad, "-", "", "", "1", "");
    EXPECT_FALSE(SaveCacheList(name, list));
    EXPECT_FALSE(std::filesystem::exists(name)) << "a stale listing would be served";
  }
}

TEST(DirCache, DamagedFilesLeaveTheListAlone) {
  TTempDir temp;
  // The damaged files are: empty, a count that is not a number, a negative count, two entries with
  // only six lines, one entry with five lines, and a count too large to hold. Each load fails and
  // leaves the list as it was.
  const char* damaged[] = {"", "x\r\n", "-1\r\n", "2\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n",
                           "1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", "99999999999999999999\r\n"};
  for (const char* text : damaged) {
    const std::string path = temp.WriteFile("bad.cachef", text);
    TMFtpFileInfoList list = Sample();
    EXPECT_FALSE(LoadCacheList(path, list, 0)) << text;
    ExpectSameList(list, Sample());
  }
  TMFtpFileInfoList list;
  EXPECT_FALSE(LoadCacheList(temp.Str() + "/missing.cachef", list, 0));
  EXPECT_FALSE(LoadCacheList(temp.Str(), list, 0));  // a folder
  // plain LF line ends are read too
  ASSERT_TRUE(LoadCacheList(temp.WriteFile("lf.cachef", "1\nn\na\nd\n12\nl\ns\n"), list, 0));
  EXPECT_EQ(list.Item(0).Size, "12");
  EXPECT_EQ(list.Item(0).Description, "s");
}

TEST(DirCache, DeleteRemovesBothFiles) {
  TTempDir temp;
  const std::string d = CacheFileName("srv", "joe", "/gone", 21, true);
  const std::string f = CacheFileName("srv", "joe", "/gone", 21, false);
  ASSERT_TRUE(SaveCacheList(d, Sample()));
  ASSERT_TRUE(SaveCacheList(f, Sample()));
  DeleteCacheFiles("srv", "joe", "/gone", 21);
  EXPECT_FALSE(std::filesystem::exists(d));
  EXPECT_FALSE(std::filesystem::exists(f));
  // Deleting again when nothing is left raises no error.
  DeleteCacheFiles("srv", "joe", "/gone", 21);  // nothing left: no error
}
