// REMOTE-LIST and LOCAL-LIST: local folders with names holding "|" and blanks, the three
// orders (sizes order as texts), "." and ".." among the folders, counts that shrink while the
// variables of a longer listing stay; REMOTE-LIST against each real server compared with the
// folder it serves, a failed listing that publishes nothing, and the connection check.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "ftp_command_fixture.h"
#include "test_support/ftp_peer.h"

using testing_support::TCommandRunner;
using testing_support::TFtpPeer;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {


// Sets a file's modification time (seconds since 1970, UTC).
void SetTime(const std::string& path, long long seconds) {
  const timeval times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

struct TOrderCase {
  std::string name, statement;
  std::vector<std::string> files;  // LOCALFILES_1.. in order
};

TEST(LocalList, OrdersRecordsAndKeepsNamesWhole) {
  TCommandRunner r;
  r.dir.WriteFile("list/b|pipe.txt", std::string(20, 'x'));
  r.dir.WriteFile("list/A big.txt", std::string(100, 'y'));
  r.dir.WriteFile("list/c.log", std::string(3, 'z'));
  r.dir.WriteFile("list/noext", "");
  fs::create_directories(r.dir.Path() / "list/sub");
  const std::string list = r.dir.Str() + "/list";
  SetTime(list + "/b|pipe.txt", 1577836800);  // 2020-01-01
  SetTime(list + "/A big.txt", 1609459200 + 86400);  // 2021-01-02
  SetTime(list + "/c.log", 1262304000);  // 2010-01-01
  SetTime(list + "/noext", 1609459200 + 3 * 86400);

  const std::vector<TOrderCase> cases = {
      {"by name, case ignored", "LOCAL-LIST " + list + "/*.*", {"A big.txt", "b|pipe.txt", "c.log", "noext"}},
      // Sizes order as texts: "100" before "20" before "3".
      {"by size", "LOCAL-LIST " + list + "/*.* S", {"noext", "A big.txt", "b|pipe.txt", "c.log"}},
      {"by date", "LOCAL-LIST " + list + "/*.* d", {"c.log", "b|pipe.txt", "A big.txt", "noext"}},
      {"mask", "LOCAL-LIST " + list + "/*.txt", {"A big.txt", "b|pipe.txt"}},
  };
  for (const TOrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(r.Do(c.statement), "ok") << r.Output();
    ASSERT_EQ(r.Number("NUMLOCALFILES"), static_cast<double>(c.files.size()));
    for (size_t i = 0; i < c.files.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      EXPECT_EQ(r.Var("LOCALFILES_" + n), c.files[i]) << n;
      const struct stat st = [&] { struct stat s {}; stat((list + "/" + c.files[i]).c_str(), &s); return s; }();
      EXPECT_EQ(r.Number("LOCALSIZES_" + n), static_cast<double>(st.st_size)) << n;
    }
  }
  // The date of one file, in the short date format (local time: a day's margin is no issue here).
  ASSERT_EQ(r.Do("LOCAL-LIST " + list + "/c.log"), "ok");
  EXPECT_EQ(r.Var("LOCALDATES_1").substr(0, 4), "2010");
  // The variables of the longer listing before stay; the count tells what is valid.
  EXPECT_EQ(r.Number("NUMLOCALFILES"), 1);
  EXPECT_EQ(r.Var("LOCALFILES_2"), "b|pipe.txt");

  ASSERT_EQ(r.Do("LOCAL-LIST " + list + "/*.*"), "ok");
  EXPECT_EQ(r.Number("NUMLOCALDIRS"), 3);  // ".", ".." and sub
  EXPECT_EQ(r.Var("LOCALDIRS_1"), ".");
  EXPECT_EQ(r.Var("LOCALDIRS_2"), "..");
  EXPECT_EQ(r.Var("LOCALDIRS_3"), "sub");
  EXPECT_NE(r.Output().find("---> Local filelist contains 4 files and 3 dirs !"), std::string::npos);
}

TEST(LocalList, MissingFolderFailsWithNoEntries) {
  TCommandRunner r;
  EXPECT_EQ(r.Do("LOCAL-LIST " + r.dir.Str() + "/nowhere/*.*"), "failed");
  EXPECT_EQ(r.Number("NUMLOCALFILES"), 0);
  EXPECT_NE(r.Output().find("Unable to read the local folder"), std::string::npos) << r.Output();
}

TEST(RemoteList, NeedsAConnection) {
  TCommandRunner r;
  EXPECT_EQ(r.Do("REMOTE-LIST *.txt"), "failed");
  EXPECT_NE(r.Output().find("---> Error: Not connected to a server!"), std::string::npos) << r.Output();
}

class RemoteListPeer : public testing::TestWithParam<std::string> {};

TEST_P(RemoteListPeer, MatchesTheServedFolder) {
  TTempDir dir;
  const fs::path data = dir.Path() / "data";
  dir.WriteFile("data/a.txt", "alpha\n");
  dir.WriteFile("data/with blank.txt", std::string(1000, 'b'));
  dir.WriteFile("data/README", "");
  dir.WriteFile("data/one/inner.txt", "in\n");
  fs::create_directories(data / "two.txt");
  TFtpPeer server(GetParam(), data.string());
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  ASSERT_TRUE(testing_support::ConnectFtpPeer(r, server).Ok) << r.Output();

  ASSERT_EQ(r.Do("REMOTE-LIST"), "ok") << r.Output();
  EXPECT_EQ(r.Number("NUMREMOTEFILES"), 3);
  EXPECT_EQ(r.Number("NUMREMOTEDIRS"), 2);
  std::vector<std::pair<std::string, double>> files;
  for (int i = 1; i <= 3; ++i)
    files.emplace_back(r.Var("REMOTEFILES_" + std::to_string(i)), r.Number("REMOTESIZES_" + std::to_string(i)));
  std::sort(files.begin(), files.end());
  const std::vector<std::pair<std::string, double>> want = {{"README", 0}, {"a.txt", 6}, {"with blank.txt", 1000}};
  EXPECT_EQ(files, want);
  EXPECT_FALSE(r.Var("REMOTEDATES_1").empty());
  EXPECT_NE(r.Output().find("---> Remote filelist contains 3 files and 2 dirs !"), std::string::npos);

  ASSERT_EQ(r.Do("REMOTE-LIST *.txt"), "ok");
  EXPECT_EQ(r.Number("NUMREMOTEFILES"), 2);
  EXPECT_EQ(r.Number("NUMREMOTEDIRS"), 1);
  EXPECT_EQ(r.Var("REMOTEDIRS_1"), "two.txt");

  // A mask with a folder lists that folder and comes back; a folder that cannot be entered
  // fails with no entries instead of listing the current one.
  ASSERT_EQ(r.Do("REMOTE-LIST /one/*.txt"), "ok") << r.Output();
  EXPECT_EQ(r.Number("NUMREMOTEFILES"), 1);
  EXPECT_EQ(r.Var("REMOTEFILES_1"), "inner.txt");
  EXPECT_EQ(r.Do("REMOTE-LIST /missing/*.txt"), "failed");
  EXPECT_EQ(r.Number("NUMREMOTEFILES"), 0);
  ASSERT_EQ(r.Do("REMOTE-LIST *.txt"), "ok");
  EXPECT_EQ(r.Number("NUMREMOTEFILES"), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, RemoteListPeer, testing::Values("vsftpd", "pyftpdlib"),
                         testing_support::PeerTestName());

}  // namespace
