// The listings of the four real servers of the test bench (vsftpd, proftpd, pure-ftpd,
// pyftpdlib) over a folder of odd names: every line is either an entry or the «total» line,
// every name comes back exactly as it is on disk, with its size, and the lines read the same
// by a client that takes the server's family from SYST and by one that does not know it.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/ftp.h"
#include "engine/listing_parser.h"
#include "ftp_test_util.h"
#include "test_support/ftp_peer.h"
#include "test_support/temp_dir.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFtpPeer;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

class ListingPeer : public testing::TestWithParam<std::string> {};

// Names a parser could cut or shift: blanks, arrows, dates and numbers inside, marks that
// other families use, bytes beyond ASCII.
const std::vector<std::string> kFileNames = {
    "plain.txt",        "two  blanks",       "a -> b",           "Jan 12 14:05 dated",
    "2005-06-07 iso",   "123 456",           "semi;1",           "-leading-dash",
    "ümlaut ü.bin",     "total 8",           "x <DIR>",          "trailing.dot.",
    "09-26 2000 numeric", "#hash %20",
};

void SetTime(const fs::path& path, time_t when) {
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

}  // namespace

TEST_P(ListingPeer, EveryNameComesBackExactly) {
  TTempDir dir;
  const fs::path data = dir.Path() / "data";
  fs::create_directories(data / "dir with blanks");
  fs::create_directories(data / "Mar 3 1999");
  std::map<std::string, std::string> sizes;
  for (size_t i = 0; i < kFileNames.size(); ++i) {
    dir.WriteFile("data/" + kFileNames[i], std::string(i * 37, 'x'));
    sizes[kFileNames[i]] = std::to_string(i * 37);
  }
  // Beyond 4 GiB without the disk space: a sparse file.
  fs::resize_file(dir.WriteFile("data/big.iso", ""), 5368709120ULL);
  sizes["big.iso"] = "5368709120";
  // An old date (shown with its year) and a recent one (shown with its time).
  SetTime(data / "plain.txt", 922000000);  // March 1999
  SetTime(data / "two  blanks", time(nullptr) - 3600);
  TFtpPeer server(GetParam(), data.string());
  ASSERT_TRUE(server.Started()) << server.Error();

  TEngine e(server.Port(), server.User(), server.Pass());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  e.ftp.SetAsynchronous(false);
  e.ftp.UseMachineListings = false;  // the LIST lines are what is tested here
  e.ftp.List();
  ASSERT_TRUE(e.log.Errors().empty()) << e.log.Text();

  std::string raw;
  for (const auto& line : e.ftp.RawListing) raw += line + "\n";
  SCOPED_TRACE(raw);
  EXPECT_EQ(e.ftp.Files.Count(), static_cast<int>(sizes.size()));
  for (const auto& [name, size] : sizes) {
    MFtpFileInfo info;
    ASSERT_TRUE(e.ftp.FindFile(name, info)) << name;
    EXPECT_EQ(info.FileName, name);
    EXPECT_EQ(info.Size, size) << name;
  }
  EXPECT_GE(e.ftp.Directories.IndexOfName("dir with blanks"), 0);
  EXPECT_GE(e.ftp.Directories.IndexOfName("Mar 3 1999"), 0);
  MFtpFileInfo old;
  ASSERT_TRUE(e.ftp.FindFile("plain.txt", old));
  EXPECT_EQ(old.DateTime.substr(0, 7), "1999-03");

  // The same lines through a parser that does not know the family: the same entries, and no
  // line but the «total» line left unread.
  TListingParser unknown(TMFtpServerType::ftpstAutoDetect, support::NowLocal());
  TMFtpFileInfoList files, directories;
  for (const auto& line : e.ftp.RawListing) {
    TParsedEntry entry;
    if (unknown.ParseListingLine(line, entry))
      AddListingEntry(entry, files, directories);
    else
      EXPECT_EQ(line.rfind("total ", 0), 0u) << "unread: " << line;
  }
  ASSERT_EQ(files.Count(), e.ftp.Files.Count());
  for (int i = 0; i < files.Count(); ++i) {
    EXPECT_EQ(files.Item(i).FileName, e.ftp.Files.Item(i).FileName);
    EXPECT_EQ(files.Item(i).DateTime, e.ftp.Files.Item(i).DateTime);
  }
  EXPECT_EQ(directories.Count(), e.ftp.Directories.Count());
  EXPECT_TRUE(server.Stop()) << server.Error();
}

INSTANTIATE_TEST_SUITE_P(Servers, ListingPeer, testing::ValuesIn(TFtpPeer::Names()),
                         testing_support::PeerTestName());
