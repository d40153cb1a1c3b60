// TMFtp login against the scripted fake server: the exact commands of a direct login and of
// each proxy scheme, how replies are read (multi-line, split, lone LF), the server family,
// the resume probe, and logins that fail.
#include <arpa/inet.h>
#include <chrono>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ftp.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFakeFtp;
using TLines = std::vector<std::string>;

namespace {

// The part of a login that all schemes share once the user is known.
const std::vector<std::pair<std::string, std::string>> kTail = {
    {"SYST", "215 UNIX Type: L8"},
    {"FEAT", "500 FEAT not understood"},
    {"REST 0", "350 Restarting at 0"},
    {"REST 0", "350 Restarting at 0"},
    {"PWD", "257 \"/\""},
};

struct TProxyCase {
  std::string name;
  TMFtpProxyType type;
  bool proxyServer;  // ProxyServer is the fake server (else empty: a direct login)
  // The target server's port. As the cases show, 21 is left out of the host!user and user@site
  // texts, while 2121 is written after the host as :2121.
  std::uint16_t port;
  std::vector<std::pair<std::string, std::string>> exchange;  // before kTail
};

}  // namespace

TEST(FtpLogin, SendsTheCommandsOfEachScheme) {
  using enum TMFtpProxyType;
  // The proxy schemes, each with the exchange it adds before kTail. The account case shows ACCT
  // sent only after PASS is answered 332, with the Account value.
  const std::vector<TProxyCase> cases = {
      {"direct", proxyNone, false, 0, {{"USER anna", "331 pw"}, {"PASS secret", "230 in"}}},
      {"HOST", proxyHost, true, 21,
       {{"HOST ftp.example.com", "331 now USER"},
        {"USER anna", "331 pw"},
        {"PASS secret", "230 in"}}},
      {"host!user port 21", proxyHostUser, true, 21,
       {{"USER ftp.example.com!anna", "331 pw"}, {"PASS secret", "230 in"}}},
      {"host!user port 2121", proxyHostUser, true, 2121,
       {{"USER ftp.example.com:2121!anna", "331 pw"}, {"PASS secret", "230 in"}}},
      {"OPEN", proxyOpen, true, 21,
       {{"OPEN ftp.example.com", "220 open"}, {"USER anna", "331 pw"}, {"PASS secret", "230 in"}}},
      {"SITE", proxySite, true, 21,
       {{"USER gate", "331 proxy pw"},
        {"PASS gatepw", "230 proxy in"},
        {"SITE ftp.example.com", "220 connected"},
        {"USER anna", "331 pw"},
        {"PASS secret", "230 in"}}},
      {"user@site port 21", proxyUserSite, true, 21,
       {{"USER anna@ftp.example.com", "331 pw"}, {"PASS secret", "230 in"}}},
      {"user@site port 2121", proxyUserSite, true, 2121,
       {{"USER anna@ftp.example.com:2121", "331 pw"}, {"PASS secret", "230 in"}}},
      // No proxy server: the scheme falls back to a direct login.
      {"SITE without a proxy server", proxySite, false, 0,
       {{"USER anna", "331 pw"}, {"PASS secret", "230 in"}}},
      {"account", proxyNone, false, 0,
       {{"USER anna", "331 pw"}, {"PASS secret", "332 account"}, {"ACCT acc1", "230 in"}}},
  };
  // One list of command and reply pairs builds both the server script and the commands the server
  // must see, with QUIT last.
  for (const TProxyCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script = "< 220 proxy ready\n";
    TLines expected;
    auto all = c.exchange;
    all.insert(all.end(), kTail.begin(), kTail.end());
    for (const auto& [command, reply] : all) {
      script += "> " + command + "\n< " + reply + "\n";
      expected.push_back(command);
    }
    expected.push_back("QUIT");
    TFakeFtp server(script);
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    e.ftp.Account = "acc1";
    e.ftp.ProxyType = c.type;
    if (c.proxyServer) {
      e.ftp.SetServer("ftp.example.com");  // never looked up: the proxy is the peer
      e.ftp.Port = c.port;
      e.ftp.ProxyServer = "127.0.0.1";
      e.ftp.ProxyPort = server.Port();
      e.ftp.ProxyUsername = "gate";
      e.ftp.ProxyPassword = "gatepw";
    } else {
      // A ProxyServer of blanks counts as no proxy server. The SITE case then logs in directly and
      // ProxyType is reset to proxyNone, as checked below.
      e.ftp.ProxyServer = "  ";
    }
    ASSERT_TRUE(e.Login()) << e.log.Text() << server.Log();
    if (!c.proxyServer) {
      EXPECT_EQ(e.ftp.ProxyType, proxyNone);
    }
    // With a proxy, Server() still names the target, not the proxy address that was dialled.
    EXPECT_EQ(e.ftp.Server(), c.proxyServer ? "ftp.example.com" : "127.0.0.1");
    EXPECT_EQ(e.ftp.CurrentDir, "/");
    EXPECT_TRUE(e.log.Errors().empty()) << e.log.Text();
    e.Quit();
    ASSERT_TRUE(server.WaitDone());
    EXPECT_EQ(server.Commands(), expected);
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

TEST(FtpLogin, AsksForWhatIsMissingAndMasksThePassword) {
  TFakeFtp server(LoginScript());
  ASSERT_TRUE(server.Started()) << server.Error();
  // An empty username and password make the engine ask OnFtpNeedInfo for each before it can send
  // USER and PASS.
  TEngine e(server.Port(), "", "");
  std::vector<int> asked;
  e.ftp.OnFtpNeedInfo = [&](TMFtpInfoNeeded need, std::string& value) {
    asked.push_back(static_cast<int>(need));
    value = need == TMFtpInfoNeeded::needUsername ? "anna" : "secret";
  };
  ASSERT_TRUE(e.Login()) << e.log.Text();
  EXPECT_EQ(asked, (std::vector<int>{5, 4}));
  const TLines& said = e.log.Conversation();
  // The logged PASS is masked with more asterisks than the six letters of the password, so the
  // mask does not give away its length. The loop below checks the password appears in no logged
  // line.
  EXPECT_NE(std::find(said.begin(), said.end(), "PASS ***************\r\n"), said.end());
  for (const std::string& line : said) {
    EXPECT_EQ(line.find("secret"), std::string::npos);
  }
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}

// The greeting step runs once for a multi-line greeting, whatever the lines in between look
// like; a reply split over segments is joined; only CR LF ends a line.
TEST(FtpLogin, ReadsMultiLineSplitAndOddReplies) {
  // The greeting's middle lines carry other codes but stay part of the greeting until "220 Ready".
  // The USER reply arrives in three segments with a lone LF inside, so it ends only at CR LF. The
  // PASS reply holds an empty line between its parts. The PWD path contains a NUL byte.
  TFakeFtp server(
      "< 220-Welcome\n< 331-not a reply of its own\n< 220-still the greeting\n< 220 Ready\n"
      "> USER anna\n<< 33\npause 0.2\n<< 1 pass\\nwo\npause 0.2\n<< rd\\r\\n\n"
      "> PASS secret\n<< 230-one\\r\\n230-two\\r\\n\npause 0.2\n<< \\r\\n230 in\\r\\n\n"
      "> SYST\n< 215 UNIX\n> FEAT\n< 500 FEAT not understood\n> REST 0\n< 350 ok\n> REST 0\n< 350 ok\n"
      "> PWD\n<< 257 \"/a\\x00b\" here\\r\\n\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  ASSERT_TRUE(e.Login()) << e.log.Text() << server.Log();
  // The NUL is kept, so the directory is four bytes long.
  EXPECT_EQ(e.ftp.CurrentDir, std::string("/a\0b", 4));
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  TLines expected = kLoginCommands;
  expected.push_back("QUIT");
  // Exactly one of each login command, so neither the split greeting nor the split reply made a
  // step run twice.
  EXPECT_EQ(server.Commands(), expected);
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}

TEST(FtpLogin, TellsTheServerFamily) {
  using enum TMFtpServerType;
  struct TCase {
    std::string name;
    std::string greeting;
    std::string syst;  // empty: SYST must not be sent
    TMFtpServerType type;
  };
  // UNIX is found before BSD in the same SYST reply. A refused or unknown SYST gives ftpstDefault.
  // A NetTerm greeting is recognised early enough that SYST is never sent.
  const std::vector<TCase> cases = {
      {"UNIX wins over BSD", "220 hi", "215 UNIX Type: L8 Version: BSD", ftpstUNIX},
      {"VMS MultiNet", "220 hi", "215 VMS MultiNet V4.3", ftpstVmsMultinet},
      {"VM/VPS", "220 hi", "215 VM/VPS here", ftpstVMVPS},
      {"SYST refused", "220 hi", "500 unknown command", ftpstDefault},
      {"nothing known", "220 hi", "215 Something else", ftpstDefault},
      {"NetTerm greeting", "220 NetTerm FTP server ready", "", ftpstNetTerm},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // USER is answered 230, so the login goes on without PASS.
    std::string script = "< " + c.greeting + "\n> USER anna\n< 230 in\n";
    if (!c.syst.empty()) script += "> SYST\n< " + c.syst + "\n";
    script += "> FEAT\n< 500 FEAT not understood\n> REST 0\n< 350 ok\n> REST 0\n< 350 ok\n> PWD\n< 257 \"C:/pub\"\n";
    TFakeFtp server(script);
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    ASSERT_TRUE(e.Login()) << e.log.Text() << server.Log();
    EXPECT_EQ(e.ftp.ServerType, c.type);
    // NetTerm gives its directory with the drive.
    EXPECT_EQ(e.ftp.CurrentDir, c.type == ftpstNetTerm ? "/pub" : "C:/pub");
    e.Quit();
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

// REST 0 goes twice at every login; only the first answer tells whether resuming works.
TEST(FtpLogin, ProbesResumeWithTheFirstOfTwoRest) {
  struct TCase {
    std::string first, second;
    bool canResume;
    std::string info;
  };
  // Each case sets different answers for the two REST 0, so the outcome shows only the first is
  // read: 350 then 500 can resume, 502 then 350 cannot.
  const std::vector<TCase> cases = {
      {"350 ok", "500 no", true, "info 6 This site can resume broken downloads/uploads"},
      {"502 no", "350 ok", false, "info 15 This site cannot resume broken downloads/uploads"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.first);
    TFakeFtp server("< 220 hi\n> USER anna\n< 230 in\n> SYST\n< 215 UNIX\n> FEAT\n< 500 FEAT not understood\n> REST 0\n< " +
                    c.first + "\n> REST 0\n< " + c.second + "\n> PWD\n< 257 \"/\"\n");
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    ASSERT_TRUE(e.Login()) << e.log.Text() << server.Log();
    EXPECT_EQ(e.ftp.CanResume(), c.canResume);
    // Exactly one resume info and one login info, with no second report from the second REST.
    EXPECT_EQ(e.log.Count(c.info), 1) << e.log.Text();
    EXPECT_EQ(e.log.Count("info 11 Logged in"), 1);
    e.Quit();
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

TEST(FtpLogin, StartDirectoryIsEnteredAndReadBack) {
  // The CWD goes after the REST probes and before PWD, and CurrentDir comes from the PWD reply,
  // not from the CWD text.
  TFakeFtp server(
      "< 220 hi\n> USER anna\n< 230 in\n> SYST\n< 215 UNIX\n> FEAT\n< 500 FEAT not understood\n> REST 0\n< 350 ok\n> REST 0\n"
      "< 350 ok\n> CWD /pub\n< 250 CWD done\n> PWD\n< 257 \"/pub\"\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  // The trailing slash is dropped: the server expects CWD /pub.
  e.ftp.InitialDirectory = "/pub/";
  ASSERT_TRUE(e.Login()) << e.log.Text() << server.Log();
  EXPECT_EQ(e.ftp.CurrentDir, "/pub");
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}

// A refused step ends the login with its code and the server's reply, and closes the
// connection; with AutoRetry off the loss is reported too (error 26, ErrorTrapped).
TEST(FtpLogin, RefusedStepsFailTheLogin) {
  struct TCase {
    std::string name;
    std::string script;
    TMFtpProxyType type;
    std::string error;
  };
  // Each failing step and the error it must raise: a 421 greeting gives 25, a 530 to PASS gives
  // 26, a refused proxy SITE gives 12. The gateway scheme fails with 26 before sending any
  // command.
  const std::vector<TCase> cases = {
      {"greeting", "< 421 go away\n", TMFtpProxyType::proxyNone, "error 25 421 go away"},
      {"password", "< 220 hi\n> USER anna\n< 331 pw\n> PASS secret\n< 530 Login incorrect\n",
       TMFtpProxyType::proxyNone, "error 26 530 Login incorrect"},
      {"proxy SITE", "< 220 hi\n> USER gate\n< 230 in\n> SITE ftp.example.com\n< 500 no\n",
       TMFtpProxyType::proxySite, "error 12 500 no"},
      {"gateway", "< 220 hi\n", TMFtpProxyType::proxyGateway,
       "error 26 Gateway proxy login is not supported"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeFtp server(c.script);
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    e.ftp.ProxyType = c.type;
    if (c.type != TMFtpProxyType::proxyNone) {
      e.ftp.SetServer("ftp.example.com");
      e.ftp.ProxyServer = "127.0.0.1";
      e.ftp.ProxyPort = server.Port();
      e.ftp.ProxyUsername = "gate";
    }
    EXPECT_FALSE(e.Login());
    // The result is not asserted; if the error never comes, the Errors check below reports it.
    PumpUntil(e.loop, [&] { return e.log.Count(c.error) == 1; });
    // The loss, error 26 with empty text, comes before the step's own error; in the gateway case
    // both carry 26.
    EXPECT_EQ(e.log.Errors(), (TLines{"error 26 ", c.error})) << e.log.Text();
    EXPECT_TRUE(e.ftp.ErrorTrapped);
    EXPECT_FALSE(e.ftp.Connected());
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

TEST(FtpLogin, NoReplyEndsTheLoginWithinTheReplyTimeOut) {
  // No greeting and no reply to USER end with different texts, both error 7, each after the
  // one-second ReplyTimeOut.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"hang\n", "error 7 Connection timed out: the server sent no greeting"},
      {"< 220 hi\n> USER anna\nhang\n", "error 7 Connection timed out"},
  };
  for (const auto& [script, error] : cases) {
    SCOPED_TRACE(script);
    TFakeFtp server(script);
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    e.ftp.ReplyTimeOut = 1;
    EXPECT_FALSE(e.Login());
    PumpUntil(e.loop, [&] { return e.log.Count("error 7") == 1; });
    EXPECT_EQ(e.log.Errors(), (TLines{"error 26 ", error}));
    EXPECT_FALSE(e.ftp.Connected());
    ASSERT_TRUE(server.WaitDone());
  }
}

// TimeOut bounds the connect and the greeting together: a server that accepts and never
// greets ends the synchronous Connect after TimeOut, not after the much longer ReplyTimeOut.
TEST(FtpLogin, ServerThatNeverGreetsEndsTheConnectWithinTimeOut) {
  TFakeFtp server("hang\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  // ReplyTimeOut at 60 s and TimeOut at 2 s, so the time taken shows which of them ended the wait.
  e.ftp.ReplyTimeOut = 60;
  e.ftp.TimeOut = 2;
  e.ftp.SetAsynchronous(false);
  const auto start = support::Clock::now();
  const TFtpOutcome outcome = e.ftp.Connect();
  const auto took = support::Clock::now() - start;
  EXPECT_FALSE(outcome.Ok);
  EXPECT_EQ(outcome.Text, "Connection timed out: the server sent no greeting");
  // At least 1.9 s, about TimeOut, and far less than ReplyTimeOut's 60 s.
  EXPECT_GE(took, std::chrono::milliseconds(1900));
  EXPECT_LT(took, std::chrono::seconds(30));  // far below ReplyTimeOut
  EXPECT_FALSE(e.ftp.Connected());
  ASSERT_TRUE(server.WaitDone());
}

// A host name is looked up (here by a look-up the test controls) and the address it gave is
// what the engine connects to and reports.
TEST(FtpLogin, LooksUpAHostName) {
  TFakeFtp server(LoginScript());
  ASSERT_TRUE(server.Started()) << server.Error();
  support::TEventLoop loop;
  // The look-up given to TMFtp answers only ftp.example.test, with the loopback address in network
  // byte order from htonl; any other name gets a non-zero code and no address.
  TMFtp ftp(loop, [](const std::string& name) {
    return name == "ftp.example.test" ? TLookupOutcome{0, htonl(INADDR_LOOPBACK)}
                                      : TLookupOutcome{11001, 0};
  });
  TFtpLog log;
  log.Attach(ftp);
  ftp.AutoRetry = false;
  ftp.Username = "anna";
  ftp.Password = "secret";
  ftp.Port = static_cast<std::uint16_t>(server.Port());
  // The blanks around the name are trimmed: the info below reports the name without them.
  ftp.SetServer(" ftp.example.test ");
  ftp.Connect();
  ASSERT_TRUE(PumpUntil(loop, [&] { return ftp.LoggedIn() || !log.Errors().empty(); }));
  ASSERT_TRUE(ftp.LoggedIn()) << log.Text();
  // One info for the name looked up and two reporting the address it gave, so the address used is
  // the one the look-up returned.
  EXPECT_EQ(log.Count("info 2 ftp.example.test"), 1);
  EXPECT_EQ(log.Count("info 17 127.0.0.1"), 1);
  EXPECT_EQ(log.Count("info 0 127.0.0.1"), 1);
  ftp.Quit();
  ASSERT_TRUE(server.WaitDone());

  ftp.SetServer("unknown.example.test");
  log.Clear();
  ftp.Connect();
  ASSERT_TRUE(PumpUntil(loop, [&] { return !log.Errors().empty(); }));
  // A name the look-up refuses gives error 15 alone, with no loss error added.
  EXPECT_EQ(log.Errors(), TLines{"error 15 Address resolution error"});
}

// Failures before any greeting: reported by their own error alone (nothing was announced).
TEST(FtpLogin, RefusedConnectionAndMissingServer) {
  testing_support::TRefusingPort refusing;
  struct TCase {
    std::string name;
    std::string server;
    TLines errors;
  };
  const std::vector<TCase> cases = {
      {"refused", "127.0.0.1", {"error 11 Connection Refused"}},
      {"no server, none given", " ", {"error 18 No server to connect to"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    support::TEventLoop loop;
    TMFtp ftp(loop);
    TFtpLog log;
    log.Attach(ftp);
    ftp.AutoRetry = false;
    ftp.SetServer(c.server);
    ftp.Port = refusing.Port();
    ftp.Connect();
    ASSERT_TRUE(PumpUntil(loop, [&] { return !log.Errors().empty(); }));
    // Extra pumps after the first error, so any later error, busy or quit event would show in the
    // checks below.
    for (int i = 0; i < 5; ++i) loop.PumpOnce(support::PumpMode::All, 20);
    EXPECT_EQ(log.Errors(), c.errors);
    // Nothing was announced before the failure, so neither a busy nor a quit event may appear.
    EXPECT_EQ(log.Count("busy"), 0);
    EXPECT_EQ(log.Count("quit"), 0);
    EXPECT_FALSE(ftp.Connected());
  }
}
