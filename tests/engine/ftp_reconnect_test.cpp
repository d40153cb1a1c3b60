// TMFtp after a lost connection with AutoRetry on: the question, the reconnect that logs in
// again silently and returns to the directory it was in, and a Cancel during the wait.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ftp.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFakeFtp;
using TLines = std::vector<std::string>;

// A refused return to the directory is reported: later relative commands would work
// elsewhere.
TEST(FtpReconnect, LogsInAgainAndReturnsToTheDirectory) {
  struct TCase {
    std::string name;
    std::string cwdReply;
    std::string currentDir;
    TLines errors;
  };
  const std::vector<TCase> cases = {
      {"directory back", "250 \"/pub\" is current", "/pub", {"error 6 Connection reset by peer"}},
      // The server stays in the login's directory, and CurrentDir says so.
      {"directory gone", "550 No such directory", "/home/anna",
       {"error 6 Connection reset by peer", "error 29 Access denied or file not found"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The family is known from the first login, so the second one sends no SYST.
    TFakeFtp server(LoginScript() + "> CWD /pub\n< 250 \"/pub\" is current\n> NOOP\nclose\n" +
                    "accept\n< 220 again\n> USER anna\n< 331 pw\n> PASS secret\n< 230 in\n" +
                    "> FEAT\n< 500 FEAT not understood\n> REST 0\n< 350 ok\n> REST 0\n< 350 ok\n> PWD\n< 257 \"/home/anna\"\n" +
                    "> CWD /pub\n< " + c.cwdReply + "\n");
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    e.ftp.AutoRetry = true;
    e.ftp.ReconnectDelay = 100;
    int asked = 0;
    e.ftp.OnReconnectQuestion = [&](int) -> std::optional<int> {
      ++asked;
      return 5;
    };
    ASSERT_TRUE(e.Login()) << e.log.Text();
    e.ftp.ChangeDir("/pub");
    ASSERT_TRUE(PumpUntil(e.loop, [&] { return e.log.Count("dir changed") == 1; }));
    e.log.Clear();

    e.ftp.SendCommand("NOOP");
    ASSERT_TRUE(PumpUntil(e.loop, [&] {
      return e.log.Count("dir changed") == 1 && !e.ftp.Reconnecting();
    })) << e.log.Text() << server.Log();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(e.ftp.LoggedIn());
    EXPECT_EQ(e.ftp.CurrentDir, c.currentDir);
    // The loss is reported once; the new login's own infos stay quiet.
    EXPECT_EQ(e.log.Errors(), c.errors) << e.log.Text();
    EXPECT_EQ(e.log.Count("info 1 Reconnecting (1/5)."), 1) << e.log.Text();
    EXPECT_EQ(e.log.Count("info 11"), 0) << e.log.Text();
    EXPECT_EQ(e.log.Count("logged in"), 1);
    EXPECT_EQ(e.log.Count("quit"), 0);

    e.log.Clear();
    e.Quit();
    EXPECT_TRUE(e.log.Errors().empty()) << e.log.Text();
    ASSERT_TRUE(server.WaitDone());
    TLines expected = kLoginCommands;
    for (const char* command : {"CWD /pub", "NOOP", "USER anna", "PASS secret", "FEAT", "REST 0", "REST 0",
                                "PWD", "CWD /pub", "QUIT"}) {
      expected.push_back(command);
    }
    EXPECT_EQ(server.Commands(), expected);
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

TEST(FtpReconnect, CancelDuringTheWaitAnnouncesTheLoss) {
  TFakeFtp server(LoginScript() + "> NOOP\nclose\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  e.ftp.AutoRetry = true;
  e.ftp.ReconnectDelay = 60000;  // only the Cancel ends it
  e.ftp.OnReconnectQuestion = [](int) -> std::optional<int> { return 2; };
  ASSERT_TRUE(e.Login()) << e.log.Text();
  e.log.Clear();
  e.ftp.SendCommand("NOOP");
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return e.log.Count("info 1 Reconnecting") == 1; }));
  e.ftp.Cancel();
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return e.log.Count("quit") == 1; })) << e.log.Text();
  EXPECT_EQ(e.log.Count("info 1 Disconnected"), 1);
  EXPECT_FALSE(e.ftp.Connected());
  EXPECT_FALSE(e.ftp.LoggedIn());
  EXPECT_FALSE(e.ftp.Reconnecting());
  ASSERT_TRUE(server.WaitDone());
  TLines expected = kLoginCommands;
  expected.push_back("NOOP");
  EXPECT_EQ(server.Commands(), expected);
}

// Cancel while the connection is being made (the server greets late).
TEST(FtpReconnect, CancelEndsAConnectionAttempt) {
  TFakeFtp server("pause 0.5\n< 220 late\nhang\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  e.ftp.Connect();
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return e.ftp.Connected(); }));
  e.ftp.Cancel();
  EXPECT_EQ(e.log.Count("aborted"), 1);
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return e.log.Count("error 26") == 1; })) << e.log.Text();
  EXPECT_FALSE(e.ftp.Connected());
  EXPECT_TRUE(e.ftp.ErrorTrapped);
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Commands().empty());
}
