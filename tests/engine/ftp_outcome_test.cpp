// Each operation's outcome as a value: what the synchronous call returns, what LastOutcome()
// keeps and what an asynchronous caller hears once through OnOperationDone: ok, or the error
// event's code and text, the server's reply that ended it and the system error behind it.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ftp.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"
#include "test_support/tcp_peer.h"
#include "test_support/temp_dir.h"

// GCC 12 warns about members a designated initializer leaves to their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFakeFtp;
using testing_support::TTempDir;

namespace {

// One operation run after the login script: call receives the engine and a temporary folder, and
// the remaining fields are the outcome expected back; systemError defaults to 0 for cases that
// omit it.
struct TCase {
  std::string name;
  std::string script;  // after the login
  std::function<TFtpOutcome(TMFtp&, const std::string& folder)> call;
  bool ok;
  std::optional<FtpError> error;
  std::string text;
  std::string reply;
  int systemError = 0;
};

// Every one of the outcome's five fields is compared, so an extra Reply or SystemError on a result
// fails the case just as a wrong Ok would.
void ExpectOutcome(const TFtpOutcome& got, const TCase& c) {
  EXPECT_EQ(got.Ok, c.ok);
  EXPECT_EQ(got.Error, c.error);
  EXPECT_EQ(got.Text, c.text);
  EXPECT_EQ(got.Reply, c.reply);
  EXPECT_EQ(got.SystemError, c.systemError);
}

// The shared text both refusal cases expect for errRefusedFile, whatever the server's own reply
// said; that reply is kept separately in Reply.
const std::string kDenied = "Access denied or file not found";

}  // namespace

// Each case gets its own temporary folder, fake server and engine, so a failed case cannot leave a
// session or file behind for the next.
TEST(FtpOutcome, SynchronousCallsReturnTheirOutcome) {
  const std::vector<TCase> cases = {
      {.name = "directory changed",
       .script = "> CWD /pub\n< 250 \"/pub\" is current\n",
       .call = [](TMFtp& f, const std::string&) { return f.ChangeDir("/pub"); },
       .ok = true},
      {.name = "directory refused: the server's reply",
       .script = "> CWD /nope\n< 550 No such directory\n",
       .call = [](TMFtp& f, const std::string&) { return f.ChangeDir("/nope"); },
       .ok = false,
       .error = FtpError::errRefusedFile,
       .text = kDenied,
       .reply = "550 No such directory"},
      {.name = "rename refused at RNTO",
       .script = "> RNFR a\n< 350 Ready\n> RNTO b\n< 553 Not allowed\n",
       .call = [](TMFtp& f, const std::string&) { return f.Rename("a", "b"); },
       .ok = false,
       .error = FtpError::errRefusedFile,
       .text = kDenied,
       .reply = "553 Not allowed"},
      {.name = "download",
       .script = "> TYPE I\n< 200 Binary\n> PASV\npasv\n> RETR a.bin\n< 150 Here\n"
                 "data bytes 1000\ndata close\n< 226 Done\n",
       .call = [](TMFtp& f,
                  const std::string& folder) { return f.Download("a.bin", folder + "/a.bin"); },
       .ok = true},
      {.name = "download into a missing folder: errno, and nothing sent",
       .script = "",
       .call = [](TMFtp& f,
                  const std::string& folder) { return f.Download("a.bin", folder + "/no/a.bin"); },
       .ok = false,
       .error = FtpError::errLocalOpen,
       .text = "",  // checked below: the system's text varies
       .systemError = ENOENT},
      {.name = "empty file name refused before anything is sent",
       .script = "",
       .call = [](TMFtp& f, const std::string&) { return f.DeleteFile(""); },
       .ok = false,
       .text = "No file name"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    TFakeFtp server(LoginScript() + c.script);
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    // Synchronous mode makes each call return only after the operation has finished, so its return
    // value is the final outcome.
    e.ftp.SetAsynchronous(false);
    e.ftp.Passive = true;
    int delivered = 0;
    // Counts OnOperationDone deliveries: even synchronous calls report through it, which is why
    // the connect alone gives one.
    e.ftp.OnOperationDone = [&](const TFtpOutcome&) { ++delivered; };
    const TFtpOutcome login = e.ftp.Connect();
    ASSERT_TRUE(login.Ok) << login.Text << e.log.Text() << server.Log();
    EXPECT_TRUE(e.ftp.LoggedIn());
    EXPECT_EQ(delivered, 1);  // the connect's own outcome
    delivered = 0;
    const TFtpOutcome got = c.call(e.ftp, dir.Str());
    // The system's wording for ENOENT varies, so only "Cannot" is required, and the rest of the
    // comparison uses the text actually returned.
    if (c.systemError == ENOENT) {
      EXPECT_NE(got.Text.find("Cannot"), std::string::npos) << got.Text;
      TCase expected = c;
      expected.text = got.Text;
      ExpectOutcome(got, expected);
    } else {
      ExpectOutcome(got, c);
    }
    // LastOutcome() must repeat the returned value field for field; the expected TCase is built
    // from got because designated initializers need every earlier field named in order.
    ExpectOutcome(e.ftp.LastOutcome(), {.name = {}, .script = {}, .call = {}, .ok = got.Ok,
                                        .error = got.Error, .text = got.Text, .reply = got.Reply,
                                        .systemError = got.SystemError});
    // The error event told the same; a refusal before the start is only the value.
    if (got.Error) {
      // The last error event is expected as "error <code> <text>", matching the outcome's Error
      // and Text.
      ASSERT_FALSE(e.log.Errors().empty());
      EXPECT_EQ(e.log.Errors().back(),
                "error " + std::to_string(static_cast<int>(*got.Error)) + " " + got.Text);
    }
    // The empty-name refusal happens before the operation starts, so nothing is delivered; every
    // other case, failures included, delivers exactly once.
    EXPECT_EQ(delivered, got.Text == "No file name" ? 0 : 1);
    e.Quit();
    // WaitDone and an empty Problems() confirm the server's script was followed to its end, so no
    // case sent commands the script did not expect.
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

// AutoRetry is turned off so a single refused attempt ends the connect with an outcome instead of
// trying again.
TEST(FtpOutcome, ConnectFailuresCarryTheSystemError) {
  testing_support::TRefusingPort refusing;
  support::TEventLoop loop;
  TMFtp ftp(loop);
  ftp.AutoRetry = false;
  ftp.SetServer("127.0.0.1");
  ftp.Port = refusing.Port();
  ftp.SetAsynchronous(false);
  const TFtpOutcome got = ftp.Connect();
  EXPECT_FALSE(got.Ok);
  EXPECT_EQ(got.Error, FtpError::errRefused);
  EXPECT_EQ(got.Text, "Connection Refused");
  // The system error is kept alongside the engine's own code: 10061 here, the value the socket
  // table below maps to "Connection Refused".
  EXPECT_EQ(got.SystemError, 10061);
  EXPECT_EQ(got.Reply, "");

  // Before any connection, an operation is refused at once.
  const TFtpOutcome cwd = ftp.ChangeDir("/pub");
  // The outcome carries text but no Error value, which is what separates a refusal before starting
  // from a failed operation.
  EXPECT_FALSE(cwd.Ok);
  EXPECT_EQ(cwd.Text, "Not connected to server");
  EXPECT_FALSE(cwd.Error.has_value());
}

// An asynchronous caller hears each outcome once, after the operation's own event, and the
// value equals LastOutcome().
TEST(FtpOutcome, AsynchronousCallersHearTheOutcomeOnce) {
  // The first MKD succeeds and the second is refused with 550, so the loop checks a delivered
  // success and then a delivered failure.
  TFakeFtp server(LoginScript() + "> MKD new\n< 257 \"new\" created\n> MKD old\n< 550 Exists\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  std::vector<TFtpOutcome> heard;
  e.ftp.OnOperationDone = [&](const TFtpOutcome& o) {
    heard.push_back(o);
    e.log.Add("outcome");
  };
  ASSERT_TRUE(e.Login());
  // The login's own outcome has to be heard before the loop starts, so each later count increase
  // belongs to one MKD.
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return heard.size() == 1; }));
  EXPECT_TRUE(heard[0].Ok);
  for (const char* name : {"new", "old"}) {
    e.log.Clear();
    const TFtpOutcome started = e.ftp.MakeDir(name);
    EXPECT_TRUE(started.Ok);  // started; the outcome comes later
    const size_t before = heard.size();
    ASSERT_TRUE(PumpUntil(e.loop, [&] { return heard.size() > before; }));
    // Extra pumping after the first delivery gives a second delivery time to appear; the count
    // must still have grown by exactly one.
    for (int i = 0; i < 5; ++i) e.loop.PumpOnce(support::PumpMode::All, 10);
    EXPECT_EQ(heard.size(), before + 1);
    // The handler logs "outcome" when it runs, so that entry being last shows the outcome arrives
    // after the operation's other events.
    EXPECT_EQ(e.log.Events().back(), "outcome") << e.log.Text();
    EXPECT_EQ(heard.back().Ok, e.ftp.LastOutcome().Ok);
    EXPECT_EQ(heard.back().Reply, e.ftp.LastOutcome().Reply);
  }
  // After the loop, the last outcome heard is the refused "old", carrying the server's full reply
  // line.
  EXPECT_FALSE(heard.back().Ok);
  EXPECT_EQ(heard.back().Reply, "550 Exists");
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}
