// TMFtp listings against the scripted fake server: odd lines (a NUL, a bare LF, a last line
// without its line end, "." and ".."), the entry lists, the directory cache (written after
// an unfiltered listing, answering the next one without traffic, never for a mask), and the
// keep-alive listing that fires no operation event.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/dir_cache.h"
#include "engine/ftp.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"
#include "test_support/temp_dir.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFakeFtp;
using testing_support::TTempDir;
using TLines = std::vector<std::string>;

namespace {

// Keeps the parsed order, so the comparisons below check both which entries survived parsing and
// their sequence.
TLines Names(const TMFtpFileInfoList& list) {
  TLines names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Item(i).FileName);
  return names;
}

// Seven data lines, so RawListing gets seven entries. ".", ".." and "total 12" give no File or
// Folder, which leaves one folder and two files. The garbage line is sent raw with its NUL and a
// bare LF. last.txt is sent with no line end at all, yet it must still appear in Files.
const std::string kListing =
    "< 150 Here comes the listing\n"
    "data line drwxr-xr-x 2 anna anna 4096 Jan 01 2020 .\n"
    "data line drwxr-xr-x 2 anna anna 4096 Jan 01 2020 ..\n"
    "data line total 12\n"
    "data line drwxr-xr-x 2 anna anna 4096 Jan 01 2020 sub dir\n"
    "data line -rw-r--r-- 1 anna anna 1234 Jan 01 2020 a file.txt\n"
    "data send garbage with a NUL \\x00 inside and a bare LF\\n\n"
    "data send -rw-r--r-- 1 anna anna 99 Jan 01 2020 last.txt\n"
    "data close\n< 226 Done\n";

}  // namespace

TEST(FtpTransferList, ListingFillsTheListsAndTheCache) {
  TTempDir home;
  // The script holds only two LIST commands, the plain one and then the masked one. The listing
  // answered from the cache between them is expected to send no command at all.
  TFakeFtp server(LoginScript() + "> TYPE A\n< 200 ASCII\n> PASV\npasv\n> LIST\n" + kListing +
                  "> PASV\npasv\n> LIST *.txt\n< 150 Listing\n"
                  "data line -rw-r--r-- 1 anna anna 1234 Jan 01 2020 a file.txt\n"
                  "data close\n< 226 Done\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  // Synchronous mode: each List call has finished when it returns, and the checks right after it
  // rely on that.
  e.ftp.SetAsynchronous(false);
  e.ftp.Passive = true;
  e.ftp.OnListingDone = [&] { e.log.Add("listed"); };
  // Cleared after login so the counts below cover the listing alone.
  e.log.Clear();

  e.ftp.List();
  EXPECT_FALSE(e.ftp.FromCache());
  EXPECT_TRUE(e.log.Errors().empty()) << e.log.Text();
  EXPECT_EQ(e.log.Count("listed"), 1);
  EXPECT_EQ(e.log.Count("info 13"), 1);
  EXPECT_EQ(e.log.Count("info 10"), 1);
  EXPECT_EQ(Names(e.ftp.Files), (TLines{"a file.txt", "last.txt"}));
  EXPECT_EQ(Names(e.ftp.Directories), (TLines{"sub dir"}));
  // One info 14 line per kept entry gives two files and one folder, with none for ".", ".." or the
  // total line.
  EXPECT_EQ(e.log.Count("info 14 File"), 2);
  EXPECT_EQ(e.log.Count("info 14 Folder"), 1);
  ASSERT_EQ(e.ftp.RawListing.size(), 7u);
  // The length 41 is given because the text holds a NUL, where a char pointer constructor would
  // stop. The NUL stays in the line, while the trailing bare LF is taken as the line's end.
  EXPECT_EQ(e.ftp.RawListing[5], std::string("garbage with a NUL \0 inside and a bare LF", 41));
  MFtpFileInfo info;
  // The upper-case name still finds "a file.txt", so the lookup ignores case; Size comes back as
  // text.
  ASSERT_TRUE(e.ftp.FindFile("A FILE.TXT", info));
  EXPECT_EQ(info.Size, "1234");
  EXPECT_FALSE(e.ftp.FindFile("missing", info));
  // info held the entry found by the lookup above, so the empty name shows that a failed FindFile
  // clears it.
  EXPECT_EQ(info.FileName, "");

  // The unfiltered listing went to the cache; with Cache on, the next one comes from there
  // without a command.
  const std::string cacheFile =
      CacheFileName("127.0.0.1", "anna", "/home/anna", server.Port(), false);
  // The cache file exists although Cache was still off: writing it does not depend on Cache, only
  // reading from it does.
  ASSERT_TRUE(std::filesystem::exists(cacheFile));
  e.ftp.Cache = true;
  e.log.Clear();
  e.ftp.List();
  EXPECT_TRUE(e.ftp.FromCache());
  // Only these two events appear, with no transfer information, progress or error from a data
  // connection.
  EXPECT_EQ(e.log.Events(), (TLines{"ready", "listed"}));
  EXPECT_EQ(Names(e.ftp.Files), (TLines{"a file.txt", "last.txt"}));

  // A mask goes to the server even with Cache on, and the cache keeps the whole directory.
  const auto written = std::filesystem::last_write_time(cacheFile);
  e.ftp.FileMask = "*.txt";
  e.ftp.List();
  EXPECT_FALSE(e.ftp.FromCache());
  EXPECT_EQ(Names(e.ftp.Files), (TLines{"a file.txt"}));
  // An unchanged write time shows the filtered result was not written over the whole-directory
  // cache.
  EXPECT_EQ(std::filesystem::last_write_time(cacheFile), written);
  EXPECT_TRUE(e.log.Errors().empty()) << e.log.Text();
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}

TEST(FtpTransferList, RefusedListingReportsAndWritesNoCache) {
  TTempDir home;
  // Passive is not set here and the script expects PORT, so the engine's default is active mode.
  TFakeFtp server(LoginScript() + "> TYPE A\n< 200 ASCII\n> PORT 127,0,0,1,*\n< 200 ok\n"
                                  "> LIST\n< 550 Permission denied\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  e.ftp.SetAsynchronous(false);
  e.ftp.OnListingDone = [&] { e.log.Add("listed"); };
  e.log.Clear();
  e.ftp.List();
  // The 550 reply is reported as error 29 with the engine's own text, not the server's words.
  EXPECT_EQ(e.log.Errors(), (TLines{"error 29 Access denied or file not found"}));
  EXPECT_FALSE(e.ftp.OperationOk());
  // OnListingDone fires once even though the listing failed.
  EXPECT_EQ(e.log.Count("listed"), 1);
  EXPECT_FALSE(std::filesystem::exists(
      CacheFileName("127.0.0.1", "anna", "/home/anna", server.Port(), false)));
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}

TEST(FtpTransferList, KeepAliveListingIsQuiet) {
  TFakeFtp server(LoginScript() + "> TYPE A\n< 200 ASCII\n> PASV\npasv\n> LIST *.nomatch.*\n"
                                  "< 150 Listing\ndata open\ndata close\n< 226 Done\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  e.ftp.Passive = true;
  // With NoopStyle off, the keep-alive is the LIST with the non-matching mask that the script
  // expects, over a passive data connection.
  e.ftp.NoopStyle = false;
  e.ftp.OnListingDone = [&] { e.log.Add("listed"); };
  e.log.Clear();
  // An interval of 1 starts the keep-alive. The loop is pumped until its listing reports ready,
  // then the interval goes back to 0 so that no second keep-alive runs against a script that holds
  // only one.
  e.ftp.SetNoopInterval(1);
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return e.log.Count("ready") == 1; })) << e.log.Text();
  e.ftp.SetNoopInterval(0);
  // The keep-alive listing fires no OnListingDone.
  EXPECT_EQ(e.log.Count("listed"), 0);
  EXPECT_TRUE(e.log.Errors().empty()) << e.log.Text() << server.Log();
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}
