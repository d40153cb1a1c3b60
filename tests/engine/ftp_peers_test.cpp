// TMFtp against each real server of the test bench (vsftpd, proftpd, pure-ftpd, pyftpdlib
// through TFtpPeer): log in, read the directory, make, enter, leave and remove a directory,
// rename and delete a file, quit; every step checked on the server's disk as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ftp.h"
#include "engine/ftp_paths.h"
#include "ftp_test_util.h"
#include "test_support/ftp_peer.h"
#include "test_support/temp_dir.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFtpPeer;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

class FtpPeer : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(FtpPeer, RunsTheDirectoryAndFileCommands) {
  TTempDir dir;
  const fs::path data = dir.Path() / "data";
  fs::create_directories(data);
  dir.WriteFile("data/old name.txt", "content");
  TFtpPeer server(GetParam(), data.string());
  ASSERT_TRUE(server.Started()) << server.Error();

  TEngine e(server.Port(), server.User(), server.Pass());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  EXPECT_NE(e.ftp.ServerType, TMFtpServerType::ftpstAutoDetect);
  const std::string home = e.ftp.CurrentDir;
  ASSERT_FALSE(home.empty()) << e.log.Text();
  e.ftp.SetAsynchronous(false);
  e.log.Clear();

  e.ftp.MakeDir("new dir");
  EXPECT_TRUE(fs::is_directory(data / "new dir"));
  e.ftp.ChangeDir("new dir");
  EXPECT_EQ(e.ftp.CurrentDir, AddSlash(home, true) + "new dir");
  e.ftp.ChangeDirUp();
  EXPECT_EQ(e.ftp.CurrentDir, home);
  e.ftp.ChangeDir(AddSlash(home, true) + "new dir/");
  EXPECT_EQ(e.ftp.CurrentDir, AddSlash(home, true) + "new dir");
  e.ftp.ChangeDir(home);
  e.ftp.RemoveDir("new dir");
  EXPECT_FALSE(fs::exists(data / "new dir"));

  e.ftp.Rename("old name.txt", "new name.txt");
  EXPECT_FALSE(fs::exists(data / "old name.txt"));
  EXPECT_EQ(TTempDir::ReadFile((data / "new name.txt").string()), "content");
  e.ftp.DeleteFile("new name.txt");
  EXPECT_FALSE(fs::exists(data / "new name.txt"));
  EXPECT_TRUE(e.log.Errors().empty()) << e.log.Text();

  // Refusals come back as errors, and the session carries on.
  e.ftp.ChangeDir("no such dir");
  EXPECT_EQ(e.log.Errors(), (std::vector<std::string>{"error 29 Access denied or file not found"}));
  EXPECT_EQ(e.ftp.CurrentDir, home);
  EXPECT_FALSE(e.ftp.Quote("SITE NO-SUCH-COMMAND").Ok());
  EXPECT_TRUE(e.ftp.Quote("NOOP").Ok());
  EXPECT_EQ(e.ftp.LastValue, 200);

  e.log.Clear();
  e.ftp.AutoRetry = true;  // a requested QUIT is no loss to retry or report
  e.Quit();
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return e.log.Count("quit") == 1; })) << e.log.Text();
  EXPECT_TRUE(e.log.Errors().empty()) << e.log.Text();
  EXPECT_FALSE(e.ftp.Connected());
  EXPECT_TRUE(server.Stop()) << server.Error();
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpPeer, testing::ValuesIn(TFtpPeer::Names()),
                         [](const auto& p) {
                           std::string name = p.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });
