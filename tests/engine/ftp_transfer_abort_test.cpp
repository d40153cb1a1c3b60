// TMFtp's abort of a running download (and upload) against the scripted fake server: the Telnet interrupt
// and synch, ABOR, both replies taken (the transfer's 426 and ABOR's 226, so neither answers
// a later command), error 29, and the old local file kept with no temporary file left; an
// ABOR never answered ends the operation after a short grace.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/ftp.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"
#include "test_support/temp_dir.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFakeFtp;
using testing_support::TTempDir;
using TLines = std::vector<std::string>;
namespace fs = std::filesystem;

TEST(FtpTransferAbort, CancelDuringADownloadAbortsIt) {
  TTempDir dir;
  const std::string target = dir.WriteFile("work/a.bin", "old");
  TFakeFtp server(LoginScript() +
                  "> TYPE I\n< 200 Binary\n> PASV\npasv\n> RETR a.bin\n< 150 Go\n"
                  "data bytes 100000\n> *ABOR\ndata close\n< 426 Transfer aborted\n"
                  "< 226 ABOR successful\n> CWD /x\n< 250 \"/x\" is current\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  e.ftp.Passive = true;
  e.ftp.OnFtpNeedInfo = [](TMFtpInfoNeeded, std::string& value) { value = "Overwrite"; };
  e.ftp.OnFileReceived = [&] { e.log.Add("received"); };
  e.log.Clear();
  bool cancelled = false;
  CancelAtFirstProgress(e.ftp, cancelled);
  e.ftp.Download("a.bin", target);
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return e.log.Count("received") == 1; })) << e.log.Text();
  EXPECT_EQ(e.log.Errors(), (TLines{"error 29 Access denied or file not found"}));
  EXPECT_EQ(TTempDir::ReadFile(target), "old");
  int entries = 0;
  std::string names;
  for (const auto& entry : fs::directory_iterator(dir.Path() / "work")) {
    ++entries;
    names += entry.path().filename().string() + " ";
  }
  EXPECT_EQ(entries, 1) << names;

  // ABOR's own reply was taken: the next command gets its own.
  e.log.Clear();
  e.ftp.SetAsynchronous(false);
  e.ftp.ChangeDir("/x");
  EXPECT_EQ(e.ftp.CurrentDir, "/x");
  EXPECT_TRUE(e.log.Errors().empty()) << e.log.Text();
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
  // IAC IP, then IAC DM with the DM as urgent data (a reader without SO_OOBINLINE drops the
  // DM), then ABOR; nothing is sent after it that would stick to the next command.
  EXPECT_EQ(server.Commands().at(kLoginCommands.size() + 3), "\xff\xf4\xff" "ABOR");
  EXPECT_EQ(server.Commands().at(kLoginCommands.size() + 4), "CWD /x");
}

TEST(FtpTransferAbort, CancelDuringAnUploadAbortsIt) {
  TTempDir dir;
  const std::string source =
      dir.WriteFile("work/big.bin", TFakeFtp::PatternBytes(5 * 1024 * 1024));
  TFakeFtp server(LoginScript() +
                  "> TYPE I\n< 200 Binary\n> SIZE up.bin\n< 550 No such file\n> PASV\npasv\n"
                  "> STOR up.bin\n< 150 Send it\ndata recv\n> *ABOR\n"
                  "< 426 Transfer aborted\n< 226 ABOR successful\n> NOOP\n< 200 ok\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  e.ftp.Passive = true;
  e.ftp.OnFileStored = [&] { e.log.Add("stored"); };
  e.log.Clear();
  bool cancelled = false;
  CancelAtFirstProgress(e.ftp, cancelled);
  e.ftp.Upload(source, "up.bin");
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return e.log.Count("stored") == 1; })) << e.log.Text();
  EXPECT_EQ(e.log.Errors(), (TLines{"error 29 Access denied or file not found"}));
  EXPECT_EQ(e.log.Count("info 9"), 1);
  EXPECT_TRUE(e.ftp.Quote("NOOP").Ok());  // the session is still in step
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}

// A server that never answers ABOR (here: a stalled download, and an upload) does not hold
// the cancel for the reply time-out: after a short grace both connections are closed and
// the operation fails; a download's old local file stays.
TEST(FtpTransferAbort, UnansweredAbortClosesTheConnectionsAfterAGrace) {
  struct TCase {
    const char* name;
    bool upload;
    std::string script;
  };
  const std::vector<TCase> cases = {
      {"stalled download", false,
       "> TYPE I\n< 200 Binary\n> PASV\npasv\n> RETR a.bin\n< 150 Go\ndata bytes 1000\n"
       "> *ABOR\nhang\n"},
      {"upload", true,
       "> TYPE I\n< 200 Binary\n> SIZE up.bin\n< 550 No such file\n> PASV\npasv\n"
       "> STOR up.bin\n< 150 Send it\ndata recv\n> *ABOR\nhang\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    const std::string target = dir.WriteFile("work/a.bin", "old");
    const std::string source =
        dir.WriteFile("work/big.bin", TFakeFtp::PatternBytes(5 * 1024 * 1024));
    TFakeFtp server(LoginScript() + c.script);
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    ASSERT_TRUE(e.Login()) << e.log.Text();
    e.ftp.Passive = true;
    e.ftp.ReplyTimeOut = 60;
    e.ftp.OnFtpNeedInfo = [](TMFtpInfoNeeded, std::string& value) { value = "Overwrite"; };
    std::optional<TFtpOutcome> outcome;
    e.ftp.OnOperationDone = [&](const TFtpOutcome& o) { outcome = o; };
    bool cancelled = false;
    CancelAtFirstProgress(e.ftp, cancelled);
    e.log.Clear();
    const auto start = support::Clock::now();
    if (c.upload) {
      e.ftp.Upload(source, "up.bin");
    } else {
      e.ftp.Download("a.bin", target);
    }
    ASSERT_TRUE(PumpUntil(e.loop, [&] { return outcome.has_value(); })) << e.log.Text();
    const auto took = support::Clock::now() - start;
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(outcome->Ok);
    EXPECT_EQ(outcome->Text, "No reply to ABOR: the connection was closed");
    EXPECT_GE(took, std::chrono::seconds(4));
    EXPECT_LT(took, std::chrono::seconds(30));  // far below ReplyTimeOut
    EXPECT_FALSE(e.ftp.Connected());
    EXPECT_FALSE(e.ftp.Busy());
    EXPECT_EQ(TTempDir::ReadFile(target), "old");
    ASSERT_TRUE(server.WaitDone());
  }
}
