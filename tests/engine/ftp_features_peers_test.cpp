// The server features against each real server (vsftpd, proftpd, pure-ftpd, pyftpdlib): what
// FEAT announces, and a listing in passive and active mode whose sizes and times are compared
// with the files on disk: exact to the second where the server offers machine listings.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ftp.h"
#include "engine/listing_dates.h"
#include "ftp_test_util.h"
#include "test_support/ftp_peer.h"
#include "test_support/temp_dir.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFtpPeer;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

class FtpFeaturesPeer : public testing::TestWithParam<std::string> {};

// The servers here that offer MLST in FEAT.
const std::set<std::string> kMachineListings = {"proftpd", "pure-ftpd", "pyftpdlib"};

std::string LocalText(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return FormatListingDate({.Year = tm.tm_year + 1900, .Month = tm.tm_mon + 1, .Day = tm.tm_mday,
                            .Hour = tm.tm_hour, .Minute = tm.tm_min, .Second = tm.tm_sec});
}

}  // namespace

TEST_P(FtpFeaturesPeer, ListsExactSizesAndTimes) {
  TTempDir dir;
  const fs::path data = dir.Path() / "data";
  fs::create_directories(data / "sub dir");
  struct TFile {
    std::string name;
    size_t size;
    std::time_t mtime;
  };
  // Seconds that are not 0 show whether the time is exact; old years, so LIST shows the year.
  const std::vector<TFile> files = {{"a.txt", 5, 1262401445}, {"blank name.bin", 70001, 1300000007},
                                    {"empty", 0, 1400000013}};
  for (const TFile& f : files) {
    dir.WriteFile("data/" + f.name, std::string(f.size, 'x'));
    const utimbuf times{f.mtime, f.mtime};
    ASSERT_EQ(::utime((data / f.name).c_str(), &times), 0);
  }
  TFtpPeer server(GetParam(), data.string());
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port(), server.User(), server.Pass());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  e.ftp.SetAsynchronous(false);
  const bool exact = kMachineListings.contains(GetParam());
  EXPECT_TRUE(e.ftp.Features().Answered);
  EXPECT_EQ(e.ftp.Features().Mlsd, exact);

  for (const bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    e.ftp.Passive = passive;
    ASSERT_TRUE(e.ftp.List().Ok) << e.log.Text();
    ASSERT_EQ(e.ftp.Files.Count(), static_cast<int>(files.size()));
    for (const TFile& f : files) {
      SCOPED_TRACE(f.name);
      MFtpFileInfo info;
      ASSERT_TRUE(e.ftp.FindFile(f.name, info));
      EXPECT_EQ(info.Size, std::to_string(f.size));
      EXPECT_EQ(info.ExactTime, exact);
      if (exact) {
        EXPECT_EQ(info.DateTime, LocalText(f.mtime));
      }
    }
    ASSERT_EQ(e.ftp.Directories.Count(), 1);
    EXPECT_EQ(e.ftp.Directories.Item(0).FileName, "sub dir");
  }
  // One file's facts by MLST, where offered.
  for (const TFile& f : files) {
    SCOPED_TRACE("MLST " + f.name);
    const std::optional<TMlsxFacts> facts = e.ftp.Facts(f.name);
    ASSERT_EQ(facts.has_value(), exact) << e.log.Text();
    if (!facts) continue;
    EXPECT_EQ(facts->Type, "file");
    EXPECT_EQ(facts->Size, f.size);
    EXPECT_EQ(facts->ModifyUtc, static_cast<long long>(f.mtime));
  }
  EXPECT_FALSE(e.ftp.Facts("missing.txt").has_value());
  e.Quit();
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpFeaturesPeer, testing::ValuesIn(TFtpPeer::Names()),
                         [](const auto& p) {
                           std::string name = p.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });
