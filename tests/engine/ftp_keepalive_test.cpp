// TMFtp's keep-alive: an idle logged-in session sends NOOP without telling the caller (no busy
// or ready event), stops after a server that does not know NOOP, and an operation asked for
// during a keep-alive NOOP waits for its reply instead of being refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ftp.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFakeFtp;
using TLines = std::vector<std::string>;

TEST(FtpKeepAlive, IdleSessionSendsNoopQuietly) {
  struct TCase {
    std::string reply;
    bool supported;
  };
  for (const TCase& c : {TCase{"200 ok", true}, TCase{"502 not implemented", false}}) {
    SCOPED_TRACE(c.reply);
    // Later ticks may send more NOOPs before QUIT; they are answered too.
    TFakeFtp server(LoginScript() + "> NOOP\n< " + c.reply +
                    "\nallow NOOP => 200 ok\n> QUIT\n< 221 bye\n");
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    ASSERT_TRUE(e.Login()) << e.log.Text();
    EXPECT_EQ(e.ftp.NoopInterval(), 120);  // the login sets it, whatever it was
    e.log.Clear();
    e.ftp.SetNoopInterval(1);
    ASSERT_TRUE(PumpUntil(e.loop, [&] {
      const TLines& said = e.log.Conversation();
      return std::find(said.begin(), said.end(), c.reply + "\r\n") != said.end() && !e.ftp.Busy();
    }));
    EXPECT_EQ(e.ftp.NoopSupported, c.supported);
    EXPECT_EQ(e.ftp.PendingOperation(), TFtpOperation::None);
    EXPECT_TRUE(e.log.Events().empty()) << e.log.Text();
    e.ftp.SetNoopInterval(0);
    e.Quit();
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

TEST(FtpKeepAlive, OperationWaitsForAKeepAliveInFlight) {
  TFakeFtp server(LoginScript() +
                  "> NOOP\npause 0.3\n< 200 ok\n> CWD /x\n< 250 \"/x\" is current\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  e.ftp.SetAsynchronous(false);
  e.ftp.SetNoopInterval(1);
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return std::string(e.ftp.StepName()) == "NOOP"; }));
  e.ftp.SetNoopInterval(0);
  e.log.Clear();
  e.ftp.ChangeDir("/x");
  EXPECT_EQ(e.ftp.CurrentDir, "/x");
  EXPECT_EQ(e.log.Events(), (TLines{"busy", "ready", "dir changed"}));
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  TLines expected = kLoginCommands;
  for (const char* c : {"NOOP", "CWD /x", "QUIT"}) expected.push_back(c);
  EXPECT_EQ(server.Commands(), expected);
}
