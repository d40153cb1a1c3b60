// TMFtp directory, file and raw commands against the scripted fake server: the exact
// commands sent, the current directory, what each outcome reports, refusals that send
// nothing, and servers that go silent or drop the connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ftp.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"
#include "test_support/temp_dir.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFakeFtp;
using TLines = std::vector<std::string>;

namespace {

// The fake server records every command of the session, so the expected list starts with the login
// commands.
TLines After(const TLines& sent) {
  TLines all = kLoginCommands;
  all.insert(all.end(), sent.begin(), sent.end());
  return all;
}

// A synchronous engine logged in to the fake server playing LoginScript() + `script`.
struct TSession {
  // server is declared before e, so it is built first and its port is ready when the engine is
  // constructed.
  TFakeFtp server;
  TEngine e;

  explicit TSession(const std::string& script)
      : server(LoginScript() + script), e(server.Port()) {}

  // Ready fails if the fake server did not start or login failed. It then makes each call return
  // only after its operation has ended, and clears the log so each test sees only its own events.
  bool Ready() {
    if (!server.Started() || !e.Login()) return false;
    e.ftp.SetAsynchronous(false);
    e.log.Clear();
    return true;
  }
};

}  // namespace

// Each case runs in a fresh session whose script lists the expected commands and the replies. An
// operation logs "busy", any error, "ready", and then its own event, which fires even after a
// refusal. When the CWD reply quotes the directory, no PWD is sent. A 550 reply is reported as
// error 29, and a refused PWD as error 12 with the reply text. The session starts in /home/anna.
TEST(FtpCommands, DirectoryCommandsSendTheirCommandsAndTrackTheDirectory) {
  struct TCase {
    std::string name;
    std::string script;
    std::function<void(TMFtp&)> run;
    TLines sent;
    std::string currentDir;
    TLines events;
  };
  const TLines changed = {"busy", "ready", "dir changed"};
  const TLines refused = {"busy", "error 29 Access denied or file not found", "ready",
                          "dir changed"};
  const std::vector<TCase> cases = {
      {"empty is the root", "> CWD /\n< 250 \"/\" is current\n",
       [](TMFtp& f) { f.ChangeDir(""); }, {"CWD /"}, "/", changed},
      {"blanks are the root", "> CWD /\n< 250 \"/\" is current\n",
       [](TMFtp& f) { f.ChangeDir("  "); }, {"CWD /"}, "/", changed},
      {"trailing slash dropped, PWD asked", "> CWD /pub\n< 250 OK\n> PWD\n< 257 \"/pub\"\n",
       [](TMFtp& f) { f.ChangeDir("/pub/"); }, {"CWD /pub", "PWD"}, "/pub", changed},
      {"refused CWD keeps the directory", "> CWD nope\n< 550 No such directory\n",
       [](TMFtp& f) { f.ChangeDir("nope"); }, {"CWD nope"}, "/home/anna", refused},
      {"refused PWD after CWD", "> CWD a\n< 250 OK\n> PWD\n< 500 no\n",
       [](TMFtp& f) { f.ChangeDir("a"); }, {"CWD a", "PWD"}, "/home/anna",
       {"busy", "error 12 500 no", "ready", "dir changed"}},
      {"CDUP", "> CDUP\n< 200 OK\n> PWD\n< 257 \"/home\"\n", [](TMFtp& f) { f.ChangeDirUp(); },
       {"CDUP", "PWD"}, "/home", changed},
      {"MKD", "> MKD new dir\n< 257 \"/home/anna/new dir\" created\n",
       [](TMFtp& f) { f.MakeDir("new dir"); }, {"MKD new dir"}, "/home/anna",
       {"busy", "ready", "dir created"}},
      {"MKD refused", "> MKD x\n< 550 exists\n", [](TMFtp& f) { f.MakeDir("x"); }, {"MKD x"},
       "/home/anna", {"busy", "error 29 Access denied or file not found", "ready", "dir created"}},
      {"RMD", "> RMD old\n< 250 gone\n", [](TMFtp& f) { f.RemoveDir("old"); }, {"RMD old"},
       "/home/anna", {"busy", "ready", "dir deleted"}},
      {"RMD refused", "> RMD old\n< 550 not empty\n", [](TMFtp& f) { f.RemoveDir("old"); },
       {"RMD old"}, "/home/anna",
       {"busy", "error 29 Access denied or file not found", "ready", "dir deleted"}},
      {"DELE", "> DELE a.txt\n< 250 deleted\n", [](TMFtp& f) { f.DeleteFile("a.txt"); },
       {"DELE a.txt"}, "/home/anna", {"busy", "ready", "file deleted"}},
      {"rename", "> RNFR a\n< 350 go on\n> RNTO b\n< 250 done\n",
       [](TMFtp& f) { f.Rename("a", "b"); }, {"RNFR a", "RNTO b"}, "/home/anna",
       {"busy", "ready", "file renamed"}},
      {"rename refused at RNFR", "> RNFR a\n< 550 no such file\n",
       [](TMFtp& f) { f.Rename("a", "b"); }, {"RNFR a"}, "/home/anna",
       {"busy", "error 29 Access denied or file not found", "ready", "file renamed"}},
      {"rename refused at RNTO", "> RNFR a\n< 350 go on\n> RNTO b\n< 553 not allowed\n",
       [](TMFtp& f) { f.Rename("a", "b"); }, {"RNFR a", "RNTO b"}, "/home/anna",
       {"busy", "error 29 Access denied or file not found", "ready", "file renamed"}},
      // Nothing to do: no command, no operation, no event.
      {"rename to the same name", "", [](TMFtp& f) { f.Rename("a", "a"); }, {}, "/home/anna", {}},
      {"RMD without a name", "", [](TMFtp& f) { f.RemoveDir(""); }, {}, "/home/anna", {}},
      {"DELE without a name", "", [](TMFtp& f) { f.DeleteFile(""); }, {}, "/home/anna", {}},
  };
  testing_support::TTempDir home;  // RMD clears the directory cache in the home folder
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSession s(c.script);
    ASSERT_TRUE(s.Ready()) << s.e.log.Text() << s.server.Log();
    c.run(s.e.ftp);
    EXPECT_FALSE(s.e.ftp.Busy());
    EXPECT_EQ(s.e.ftp.CurrentDir, c.currentDir);
    EXPECT_EQ(s.e.log.Events(), c.events);
    s.e.Quit();
    ASSERT_TRUE(s.server.WaitDone());
    // QUIT is appended because every session ends with it.
    TLines sent = c.sent;
    sent.push_back("QUIT");
    EXPECT_EQ(s.server.Commands(), After(sent));
    EXPECT_TRUE(s.server.Problems().empty()) << s.server.Log();
  }
}

// The 550 reply fails with the reply in the message and as the code, and TransactionReply keeps
// the line. After the 214 reply, LastValue and LastLineRecv hold the new reply. An empty Quote
// succeeds and sends nothing, as the command list shows.
TEST(FtpCommands, QuoteReportsTheReplyAndFailsOnFourAndFiveHundreds) {
  TSession s("> SITE CHMOD 644 x\n< 550 No such file\n> SITE HELP\n< 214 fine\n");
  ASSERT_TRUE(s.Ready()) << s.e.log.Text();
  s.e.ftp.SetAsynchronous(true);  // Quote waits whatever the mode
  const support::Status failed = s.e.ftp.Quote("SITE CHMOD 644 x");
  ASSERT_FALSE(failed.Ok());
  EXPECT_EQ(failed.Error().Message, "Command failed: 550 No such file");
  EXPECT_EQ(failed.Error().Code, 550);
  EXPECT_EQ(s.e.ftp.LastValue, 550);
  EXPECT_EQ(s.e.ftp.TransactionReply, "550 No such file");
  const support::Status fine = s.e.ftp.Quote("SITE HELP");
  EXPECT_TRUE(fine.Ok()) << fine.Error().Message;
  EXPECT_EQ(s.e.ftp.LastValue, 214);
  EXPECT_EQ(s.e.ftp.LastLineRecv, "214 fine");
  EXPECT_TRUE(s.e.ftp.Quote("").Ok());
  s.e.Quit();
  ASSERT_TRUE(s.server.WaitDone());
  EXPECT_EQ(s.server.Commands(), After({"SITE CHMOD 644 x", "SITE HELP", "QUIT"}));
}

TEST(FtpCommands, ASecondOperationWhileOneRunsIsRefused) {
  // The pause holds back the reply to CWD /a, so the second ChangeDir, the Rename and the Quote
  // all arrive while the first operation is running. Only Quote returns its failure at once, and
  // only CWD /a reaches the server.
  TSession s("> CWD /a\npause 0.3\n< 250 \"/a\"\n");
  ASSERT_TRUE(s.Ready()) << s.e.log.Text();
  s.e.ftp.SetAsynchronous(true);
  s.e.ftp.ChangeDir("/a");
  s.e.ftp.ChangeDir("/b");
  s.e.ftp.Rename("x", "y");
  EXPECT_FALSE(s.e.ftp.Quote("NOOP").Ok());
  // Nothing fires inside the call that started an operation, except the busy event; the
  // refusals are told once the calls have returned.
  EXPECT_EQ(s.e.log.Events(), TLines{"busy"});
  ASSERT_TRUE(PumpUntil(s.e.loop, [&] { return s.e.log.Count("dir changed") == 1; }));
  EXPECT_EQ(s.e.log.Events(), (TLines{"busy", "info 5 Already busy", "info 5 Already busy",
                                      "info 5 Already busy", "ready", "dir changed"}));
  EXPECT_EQ(s.e.ftp.CurrentDir, "/a");
  s.e.Quit();
  ASSERT_TRUE(s.server.WaitDone());
  EXPECT_EQ(s.server.Commands(), After({"CWD /a", "QUIT"}));
}

// A CR, LF or NUL in any argument gives one error 12 and one ready, keeps the connection, and
// sends nothing but the closing QUIT. The NUL string is built with an explicit length because a C
// string would end at the NUL.
TEST(FtpCommands, LineBreaksInAnArgumentAreRefusedAndNeverSent) {
  const std::vector<std::pair<std::string, std::function<void(TMFtp&)>>> cases = {
      {"CR LF in a directory", [](TMFtp& f) { f.ChangeDir("a\r\nDELE b"); }},
      {"LF in a new directory", [](TMFtp& f) { f.MakeDir("a\nb"); }},
      {"NUL in a file", [](TMFtp& f) { f.DeleteFile(std::string("a\0b", 3)); }},
      {"CR in a new name", [](TMFtp& f) { f.Rename("a", "b\rc"); }},
      {"LF in a raw command", [](TMFtp& f) { f.SendCommand("NOOP\nDELE x"); }},
  };
  for (const auto& [name, run] : cases) {
    SCOPED_TRACE(name);
    TSession s("");
    ASSERT_TRUE(s.Ready()) << s.e.log.Text();
    s.e.ftp.SetAsynchronous(true);
    run(s.e.ftp);
    EXPECT_TRUE(s.e.log.Errors().empty());  // told after the call, not inside it
    // The result of PumpUntil is ignored, and the checks after it give the verdict.
    PumpUntil(s.e.loop, [&] { return !s.e.ftp.Busy(); });
    EXPECT_EQ(s.e.log.Errors(), TLines{"error 12 " + std::string(kTextBadArgument)});
    EXPECT_EQ(s.e.log.Count("ready"), 1);
    EXPECT_TRUE(s.e.ftp.Connected());
    s.e.Quit();
    ASSERT_TRUE(s.server.WaitDone());
    EXPECT_EQ(s.server.Commands(), After({"QUIT"}));
  }
}

// A reply that never comes ends the operation within the reply time-out, and a connection the
// server drops ends it at once; either way the caller sees an error, the ready event and the
// loss (AutoRetry off, as the runner has it).
TEST(FtpCommands, SilentOrLostServerEndsTheOperationWithAnError) {
  struct TCase {
    std::string name;
    std::string script;
    TLines errors;
    int replyTimeOut = 30;  // only the silent server waits for it
  };
  // Only the silent server also reports the time-out as error 7. A reply that never ends is cut
  // off with error 12. Each case starts with error 26 and an empty text.
  const std::vector<TCase> cases = {
      {"no reply", "> CWD /a\nhang\n", {"error 26 ", "error 7 Connection timed out"}, 1},
      {"connection dropped", "> CWD /a\nclose\n", {"error 26 "}},
      {"connection reset", "> CWD /a\nreset\n", {"error 26 "}},
      {"cut inside a reply", "> CWD /a\n<< 25\nclose\n", {"error 26 "}},
      {"a reply that never ends", "> CWD /a\n<< " + std::string(70000, 'x') + "\nhang\n",
       {"error 26 ", "error 12 Reply line too long"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSession s(c.script);
    ASSERT_TRUE(s.Ready()) << s.e.log.Text();
    s.e.ftp.ReplyTimeOut = c.replyTimeOut;
    const auto start = support::Clock::now();
    s.e.ftp.ChangeDir("/a");  // synchronous: returns once the operation ended
    // The one-second reply time-out of the silent case keeps the whole call well under 20 seconds.
    EXPECT_LT(support::Clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(s.e.ftp.Busy());
    ASSERT_TRUE(PumpUntil(s.e.loop, [&] { return s.e.log.Count("quit") == 1; }));
    EXPECT_EQ(s.e.log.Errors(), c.errors) << s.e.log.Text();
    EXPECT_EQ(s.e.log.Count("ready"), 1) << s.e.log.Text();
    EXPECT_EQ(s.e.log.Count("info 1 Disconnected"), 1) << s.e.log.Text();
    EXPECT_TRUE(s.e.ftp.ErrorTrapped);
    EXPECT_FALSE(s.e.ftp.Connected());
    EXPECT_FALSE(s.e.ftp.LoggedIn());
    // Refused without a connection, and nothing is sent.
    s.e.log.Clear();
    // After the loss, MakeDir is refused with an info event, and the server saw the CWD but no
    // QUIT.
    s.e.ftp.MakeDir("x");
    PumpUntil(s.e.loop, [&] { return !s.e.log.Events().empty(); });
    EXPECT_EQ(s.e.log.Events(), TLines{"info 1 Not connected to server"});
    ASSERT_TRUE(s.server.WaitDone());
    EXPECT_EQ(s.server.Commands(), After({"CWD /a"}));
  }
}

TEST(FtpCommands, QuitEndsTheSession) {
  struct TCase {
    std::string name;
    bool autoRetry;
    std::string reply;
    TLines errors;
  };
  // 221 followed by the close is a normal end whatever AutoRetry is set to. A 500 reply gives
  // error 0 and an outcome that is not Ok, yet LoggedIn is false and ErrorTrapped stays false in
  // every case.
  const std::vector<TCase> cases = {
      // The close after 221 is the end asked for, with or without retries: no error.
      {"AutoRetry off", false, "221 bye", {}},
      {"AutoRetry on", true, "221 bye", {}},
      {"QUIT refused", true, "500 what", {"error 0 500 what"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSession s("> QUIT\n< " + c.reply + "\n");
    ASSERT_TRUE(s.Ready()) << s.e.log.Text();
    s.e.ftp.AutoRetry = c.autoRetry;
    s.e.ftp.Quit();
    ASSERT_TRUE(PumpUntil(s.e.loop, [&] { return s.e.log.Count("quit") == 1; }));
    // The ready event may come after quit, and this wait's result is ignored.
    PumpUntil(s.e.loop, [&] { return s.e.log.Count("ready") == 1; });
    EXPECT_EQ(s.e.log.Errors(), c.errors) << s.e.log.Text();
    EXPECT_EQ(s.e.ftp.ErrorTrapped, false);
    EXPECT_EQ(s.e.ftp.LastOutcome().Ok, c.errors.empty()) << s.e.ftp.LastOutcome().Text;
    EXPECT_FALSE(s.e.ftp.LoggedIn());
    ASSERT_TRUE(s.server.WaitDone());
    EXPECT_EQ(s.server.Commands(), After({"QUIT"}));
  }
}

// With AutoRetry on, a loss asks whether to reconnect; without anyone to ask the answer is
// Cancel, and the loss is reported and announced.
TEST(FtpCommands, LostConnectionWithoutAnAnswerIsNotRetried) {
  TSession s("> NOOP\nclose\n");
  ASSERT_TRUE(s.Ready()) << s.e.log.Text();
  s.e.ftp.AutoRetry = true;
  int asked = 0;
  // The handler counts how often it is asked and checks that it is offered 5 retries. The empty
  // optional it returns ends the session with error 26 and no reconnect.
  s.e.ftp.OnReconnectQuestion = [&](int retries) -> std::optional<int> {
    ++asked;
    EXPECT_EQ(retries, 5);
    return std::nullopt;
  };
  s.e.ftp.SendCommand("NOOP");
  ASSERT_TRUE(PumpUntil(s.e.loop, [&] { return s.e.log.Count("quit") == 1; }));
  PumpUntil(s.e.loop, [&] { return !s.e.ftp.Busy(); });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(s.e.log.Errors(), TLines{"error 26 "});
  EXPECT_TRUE(s.e.ftp.ErrorTrapped);
  EXPECT_FALSE(s.e.ftp.Busy());
  ASSERT_TRUE(s.server.WaitDone());
}
