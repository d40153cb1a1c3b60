// The connection commands: each setting's variable (kept as written) and engine value, the
// transfer tuning, CONNECT / DOCOMMAND / DISCONNECT against real servers (vsftpd, pyftpdlib),
// and what no real server does on demand through the fake server: a server that never
// greets, an unanswered QUIT, a reconnect over a live session.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "command_runner.h"
#include "runner/commands/ftp_connection.h"
#include "test_support/fake_ftp.h"
#include "test_support/ftp_peer.h"

using namespace testing_support;
using runner_commands::TFtpConnection;
using std::chrono::steady_clock;

namespace {

// Checks the connection commands by running statements through a TCommandRunner and then reading
// both the stored variables and the fields of its TFtpConnection. Settings are kept as written in
// their variables, while the engine gets a parsed value with a fallback for bad input. CONNECT,
// DOCOMMAND and DISCONNECT run against the two real servers. The scripted fake server covers the
// cases no real server produces on demand. FakeLogin and kFakeLoginTail give the exact exchange
// the engine must follow, PointAt aims a runner at a local port, and SecondsSince bounds how long
// a failing call may take.
std::string Var(TCommandRunner& r, const std::string& name) { return r.runner.Vars().GetVar(name); }

// The login after PASS, in the order the engine sends it. FEAT is refused with 500, REST 0 is sent
// twice, and PWD answers /home/anna, which the unanswered QUIT test expects in CurrentRemoteDir.
// The proxy test reuses this tail after its own proxy steps.
const std::string kFakeLoginTail =
    "< 230 in\n> SYST\n< 215 UNIX Type: L8\n> FEAT\n< 500 FEAT not understood\n> REST 0\n< 350 ok\n> REST 0\n< 350 ok\n"
    "> PWD\n< 257 \"/home/anna\"\n";

// The login the engine runs against the fake server, from the greeting on.
std::string FakeLogin(const std::string& user = "anna") {
  // The script starts at the greeting, so further steps can be appended. The reconnect test chains
  // two logins this way, with an accept between them.
  return "< 220 hi\n> USER " + user + "\n< 331 pw\n> PASS *\n" + kFakeLoginTail;
}

// Each setting goes through a statement, so every one must answer "ok". The default user matches
// FakeLogin's default.
void PointAt(TCommandRunner& r, int port, const std::string& user = "anna", const std::string& pass = "pw") {
  RunSteps(r, {{"HOST=127.0.0.1", "ok"},
               {"PORT=" + std::to_string(port), "ok"},
               {"USER=" + user, "ok"},
               {"PASSWORD=" + pass, "ok"}});
}

// steady_clock cannot jump with wall-clock changes, so the elapsed time stays a reliable bound on
// a wait.
double SecondsSince(steady_clock::time_point start) {
  return std::chrono::duration<double>(steady_clock::now() - start).count();
}

}  // namespace

// Cases run one after another on a single runner. PORT=abc gives 21 right after PORT=2121, so a
// bad value resets the engine to its default and does not keep the last good one.
TEST(ConnectionSettings, KeepTheTextAndGiveTheEngineItsValue) {
  struct TCase {
    std::string statement, variable, stored;
    // Reads the engine's value as text. Captureless lambdas convert to this pointer, and `none`
    // returns "" for settings that are only kept as variables.
    std::string (*engine)(TFtpConnection&);
    std::string engineValue;
  };
  const auto port = [](TFtpConnection& c) { return std::to_string(c.FTP.Port); };
  const auto timeOut = [](TFtpConnection& c) {
    return std::to_string(c.FTP.TimeOut) + "/" + std::to_string(c.FTP.ReplyTimeOut);
  };
  const auto proxyPort = [](TFtpConnection& c) { return std::to_string(c.FTP.ProxyPort); };
  const auto none = [](TFtpConnection&) { return std::string(); };
  // Worked values: any TIMEOUT of 1000 or more counts milliseconds and is rounded to seconds
  // (45000 gives 45, 1500 gives 2). TIMEOUT of 0, a negative number or a word gives 60. PORT or
  // PROXYPORT that is not a number from 1 to 65535 gives 21. HOST loses its blanks and USER loses
  // its quotes.
  const std::vector<TCase> cases = {
      {"HOST= ftp.example.test ", "HOST", "ftp.example.test", [](TFtpConnection& c) { return c.FTP.Server(); },
       "ftp.example.test"},
      {"USER=\"anna b\"", "USER", "anna b", [](TFtpConnection& c) { return c.FTP.Username; }, "anna b"},
      {"PASSWORD=s3 cret", "PASSWORD", "s3 cret", [](TFtpConnection& c) { return c.FTP.Password; }, "s3 cret"},
      {"PORT=2121", "PORT", "2121", port, "2121"},
      {"PORT=abc", "PORT", "abc", port, "21"},
      {"PORT=0", "PORT", "0", port, "21"},
      {"PORT=70000", "PORT", "70000", port, "21"},
      {"PORT=-5", "PORT", "-5", port, "21"},
      {"TIMEOUT=30", "TIMEOUT", "30", timeOut, "30/30"},
      {"TIMEOUT=45000", "TIMEOUT", "45000", timeOut, "45/45"},
      {"TIMEOUT=1500", "TIMEOUT", "1500", timeOut, "2/2"},
      {"TIMEOUT=0", "TIMEOUT", "0", timeOut, "60/60"},
      {"TIMEOUT=-4", "TIMEOUT", "-4", timeOut, "60/60"},
      {"TIMEOUT=soon", "TIMEOUT", "soon", timeOut, "60/60"},
      {"PROXY=gate.example.test", "PROXY", "gate.example.test", [](TFtpConnection& c) { return c.FTP.ProxyServer; },
       "gate.example.test"},
      {"PROXYPORT=8021", "PROXYPORT", "8021", proxyPort, "8021"},
      {"PROXYPORT=x", "PROXYPORT", "x", proxyPort, "21"},
      {"PROXYUSER=gate", "PROXYUSER", "gate", none, ""},
      {"PROXYPASSWORD=gpw", "PROXYPASSWORD", "gpw", none, ""},
      {"PROXYTYPE=6", "PROXYTYPE", "6", none, ""},
  };
  TCommandRunner r;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(r.Do(c.statement), "ok");
    EXPECT_EQ(Var(r, c.variable), c.stored);
    EXPECT_EQ(c.engine(r.Ftp()), c.engineValue);
  }
}

TEST(ConnectionSettings, TuneTheTransfers) {
  struct TCase {
    std::string statement;
    // Only this field uses -1 to mean "skip". In bandwidth, -1 is the value expected after 0, a
    // negative number or a word, while the engine then gets 0.
    long long transferTimeout;  // ms; -1: not checked
    int bandwidth, engineBandwidth, hours;
    std::string line;
  };
  // TRANSTIMEOUT counts seconds up to some size and milliseconds above it (30 gives 30000, 45000
  // stays 45000). A quoted number is accepted, and 0 or a word falls back to 60000 ms.
  const std::vector<TCase> cases = {
      {"TRANSTIMEOUT 30", 30000, -1, 0, 0, ""},
      {"TRANSTIMEOUT=45000", 45000, -1, 0, 0, ""},
      {"TRANSTIMEOUT \"20\"", 20000, -1, 0, 0, ""},
      {"TRANSTIMEOUT 0", 60000, -1, 0, 0, ""},
      {"TRANSTIMEOUT later", 60000, -1, 0, 0, ""},
      {"BANDWIDTH 2000", -1, 2000, 2000, 0, ""},
      {"BANDWIDTH 3000 more", -1, 3000, 3000, 0, ""},
      {"BANDWIDTH 0", -1, -1, 0, 0, ""},
      {"BANDWIDTH 500", -1, 500, 500, 0, ""},
      {"BANDWIDTH -5", -1, -1, 0, 0, ""},
      {"BANDWIDTH fast", -1, -1, 0, 0, ""},
      {"HOSTTZDIFF 3", -1, -1, 0, 3, "---> Host timezone difference: 3 hrs\n"},
      {"HOSTTZDIFF -5", -1, -1, 0, -5, "---> Host timezone difference: -5 hrs\n"},
      {"HOSTTZDIFF east", -1, -1, 0, 0, "---> ERROR: Host timezone difference forced to: 0 hrs\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.statement);
    TCommandRunner r;
    // These presets differ from every expected result, so a statement that changed nothing, or
    // kept the old value, fails the check.
    RunSteps(r, {{"BANDWIDTH 100", "ok"}, {"HOSTTZDIFF 7", "ok"}});
    // Searching from this offset sees only the lines the checked statement wrote, not the preset's
    // own lines.
    const size_t before = r.Output().size();
    EXPECT_EQ(r.Do(c.statement), "ok");
    if (c.transferTimeout >= 0) {
      EXPECT_EQ(r.runner.TransferTimeout, c.transferTimeout);
    }
    TFtpConnection& ftp = r.Ftp();
    if (c.statement.starts_with("BANDWIDTH")) {
      EXPECT_EQ(ftp.BandwidthLimit, c.bandwidth);
      EXPECT_EQ(ftp.FTP.BandwidthLimit, c.engineBandwidth);
    }
    if (c.statement.starts_with("HOSTTZDIFF")) {
      EXPECT_EQ(ftp.HostTimeZoneHours, c.hours);
      EXPECT_NE(r.Output().find(c.line, before), std::string::npos) << r.Output();
    }
  }
}

TEST(ConnectionSettings, SwitchesWriteTheirLines) {
  TCommandRunner r;
  TFtpConnection& ftp = r.Ftp();
  RunSteps(r, {{"PASSIVEON", "ok"}});
  EXPECT_TRUE(ftp.FTP.Passive);
  RunSteps(r, {{"SHOWTRANSFERDIALOGS", "ok"}});
  EXPECT_TRUE(ftp.ShowTransferDialogs);
  // PINGON and SERVERTYPE=UNIX are only required to answer "ok"; no field is checked for them.
  RunSteps(r, {{"PASSIVEOFF", "ok"}, {"NOTRANSFERDIALOGS", "ok"}, {"PINGON", "ok"}, {"SERVERTYPE=UNIX", "ok"}});
  EXPECT_FALSE(ftp.FTP.Passive);
  EXPECT_FALSE(ftp.ShowTransferDialogs);
  const std::string out = r.Output();
  for (const char* line : {"---> Passive Mode ON\n", "---> Passive Mode OFF\n",
                           "---> Transfer dialogs will be shown\n", "---> No Transfer dialogs will be shown\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
}

TEST(ConnectionCommands, NeedAConnection) {
  TCommandRunner r;
  // Each failing command writes its own error line, so the second search starts past the first
  // match to prove both were written.
  RunSteps(r, {{"DISCONNECT", "failed"}, {"DOCOMMAND NOOP", "failed"}});
  const std::string line = "---> Error: Not connected to a server!\n";
  const std::string out = r.Output();
  const size_t first = out.find(line);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(line, first + 1), std::string::npos) << out;
}

TEST(ConnectionCommands, UnresolvableHostContactsNoServer) {
  TCommandRunner r;
  // Names under .invalid never resolve, so CONNECT fails before any server is contacted.
  RunSteps(r, {{"HOST=nowhere.invalid", "ok"}, {"CONNECT", "failed"}});
  EXPECT_NE(r.Output().find("---> Unable to Connect. Message: Unable to find host: nowhere.invalid\n"),
            std::string::npos)
      << r.Output();
  EXPECT_FALSE(r.Ftp().FTP.Connected());
}

// The proxy is looked up, not the server; a PROXYTYPE that names no scheme keeps the last one.
TEST(ConnectionCommands, ProxyTypeOfTheLastConnectStays) {
  struct TCase {
    std::string proxyType;
    engine::TMFtpProxyType expected;
  };
  using enum engine::TMFtpProxyType;
  const std::vector<TCase> cases = {
      {"3", proxyHost}, {"6", proxyHost}, {"", proxyHost}, {"1", proxyOpen}, {"2", proxySite},
      {"4", proxyHostUser}, {"5", proxyUserSite}, {"x", proxyUserSite},
  };
  TCommandRunner r;
  // The proxy host is unresolvable and the server host never appears in the error, which shows
  // only the proxy was looked up.
  RunSteps(r, {{"HOST=ftp.example.test", "ok"}, {"PROXY=gate.invalid", "ok"}});
  for (const TCase& c : cases) {
    SCOPED_TRACE("PROXYTYPE=" + c.proxyType);
    // Setting the variable directly, with no statement, leaves its reading to CONNECT. Case order
    // matters because "x" relies on the type set by "5" just before it.
    r.runner.Vars().SetVar("PROXYTYPE", c.proxyType);
    EXPECT_EQ(r.Do("CONNECT"), "failed");
    EXPECT_EQ(r.Ftp().FTP.ProxyType, c.expected);
  }
  EXPECT_NE(r.Output().find("---> Unable to Connect. Message: Unable to find host: gate.invalid\n"),
            std::string::npos)
      << r.Output();
}

class ConnectionPeer : public testing::TestWithParam<std::string> {};

TEST_P(ConnectionPeer, ConnectsRunsCommandsAndDisconnects) {
  TTempDir data;
  data.WriteFile("a.txt", "a\n");
  TFtpPeer server(GetParam(), data.Str());
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  PointAt(r, server.Port(), server.User(), server.Pass());
  RunSteps(r, {{"CONNECT", "ok"}});
  EXPECT_TRUE(r.Ftp().FTP.Connected());
  // AutoRetry is expected to be off after CONNECT.
  EXPECT_FALSE(r.Ftp().FTP.AutoRetry);
  EXPECT_EQ(Var(r, "CurrentRemoteDir"), r.Ftp().FTP.GetCurrentDirectory());
  EXPECT_TRUE(Var(r, "CurrentRemoteDir").starts_with("/")) << Var(r, "CurrentRemoteDir");

  // The second MKD fails because "new dir" now exists. XYZZY is an unknown command.
  RunSteps(r, {
                  {"DOCOMMAND NOOP", "ok"},
                  // Only the first argument is sent: "SITE" alone is refused...
                  {"DOCOMMAND SITE HELP", "failed"},
                  // ...quoted, the blank stays inside the command.
                  {"DOCOMMAND \"MKD new dir\"", "ok"},
                  {"DOCOMMAND \"XYZZY now\"", "failed"},
                  {"DOCOMMAND \"MKD new dir\"", "failed"},
                  // A second CONNECT replaces the session.
                  {"CONNECT", "ok"},
                  {"DOCOMMAND NOOP", "ok"},
                  {"DISCONNECT", "ok"},
              });
  // The server's root is `data`, so the quoted MKD created its folder there, with the blank kept.
  EXPECT_TRUE(std::filesystem::is_directory(data.Path() / "new dir"));
  EXPECT_FALSE(r.Ftp().FTP.Connected());
  const std::string out = r.Output();
  // The failure line carries the server's 5xx reply code.
  EXPECT_NE(out.find("---> Error: Command failed: 5"), std::string::npos) << out;
  EXPECT_EQ(out.find("Unable to Connect"), std::string::npos) << out;
  // After DISCONNECT no session remains, so a second one fails.
  RunSteps(r, {{"DISCONNECT", "failed"}});
}

TEST_P(ConnectionPeer, RefusedLoginsFail) {
  TTempDir data;
  TFtpPeer server(GetParam(), data.Str());
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  // Prefixing the password makes it wrong while keeping the user valid.
  PointAt(r, server.Port(), server.User(), "wrong" + server.Pass());
  RunSteps(r, {{"CONNECT", "failed"}});
  EXPECT_NE(r.Output().find("---> Unable to Connect. Message: "), std::string::npos) << r.Output();
  // No password: the prompt is asked and, headless, answered Cancel.
  const size_t before = r.Output().size();
  RunSteps(r, {{"PASSWORD=", "ok"}, {"CONNECT", "failed"}});
  const std::string out = r.Output().substr(before);
  const size_t cancel = out.find("---> Password needed... Cancel");
  EXPECT_NE(cancel, std::string::npos) << out;
  EXPECT_NE(out.find("---> Unable to Connect. Message: ", cancel), std::string::npos) << out;
  EXPECT_FALSE(r.Ftp().FTP.Connected());
}

// Only these two servers are run here, whatever else TFtpPeer can start.
INSTANTIATE_TEST_SUITE_P(Servers, ConnectionPeer, testing::Values("vsftpd", "pyftpdlib"));

TEST(ConnectionFake, SilentServerEndsConnectWithinTheTimeOut) {
  TFakeFtp server("timeout 30\nhang\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  PointAt(r, server.Port());
  // CONNECT reads the variable again (as a LET would have set it); 2000 counts milliseconds.
  RunSteps(r, {{"TIMEOUT=30", "ok"}});
  r.runner.Vars().SetVar("TIMEOUT", "2000");
  const auto start = steady_clock::now();
  RunSteps(r, {{"CONNECT", "failed"}});
  // The default time-out is 60 s: well under it shows TIMEOUT= bounded the greeting.
  EXPECT_LT(SecondsSince(start), 15.0);
  EXPECT_NE(r.Output().find("---> Unable to Connect. Message: "), std::string::npos) << r.Output();
  EXPECT_FALSE(r.Ftp().FTP.Connected());
}

TEST(ConnectionFake, UnansweredQuitEndsTheSession) {
  // The script expects QUIT and then never answers it.
  TFakeFtp server(FakeLogin() + "> QUIT\nhang\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  PointAt(r, server.Port());
  // TIMEOUT=2 bounds the wait for the missing QUIT reply.
  RunSteps(r, {{"TIMEOUT=2", "ok"}, {"CONNECT", "ok"}});
  EXPECT_EQ(Var(r, "CurrentRemoteDir"), "/home/anna");
  const auto start = steady_clock::now();
  // DISCONNECT reports a failure, yet the session still ends, as the next checks show.
  RunSteps(r, {{"DISCONNECT", "failed"}});
  EXPECT_LT(SecondsSince(start), 15.0);
  EXPECT_FALSE(r.Ftp().FTP.Connected());
  EXPECT_NE(r.Output().find("---> Error: Disconnect failed: "), std::string::npos) << r.Output();
  EXPECT_TRUE(server.WaitDone()) << server.Log();
}

TEST(ConnectionFake, ConnectOverASessionQuitsItFirst) {
  // The second CONNECT must send QUIT and get 221 before the script accepts a new connection and
  // logs in as bert. This proves both that the old session is closed first and that USER is
  // reread.
  TFakeFtp server(FakeLogin() + "> QUIT\n< 221 bye\naccept\n" + FakeLogin("bert") + "> QUIT\n< 221 bye\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  PointAt(r, server.Port());
  RunSteps(r, {{"CONNECT", "ok"}, {"USER=bert", "ok"}, {"CONNECT", "ok"}, {"DISCONNECT", "ok"}});
  ASSERT_TRUE(server.WaitDone()) << server.Log();
  // An empty Problems list means the engine sent nothing out of the script's order.
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}

TEST(ConnectionFake, ProxySettingsReachTheLoginAndDisconnectClearsThem) {
  // PROXYTYPE=2 logs in to the gateway with the proxy user, names the host with SITE, and then
  // logs in as the server's user.
  TFakeFtp server("< 220 gate\n> USER gate\n< 331 pw\n> PASS gatepw\n< 230 in\n"
                  "> SITE ftp.example.test\n< 220 on\n> USER anna\n< 331 pw\n> PASS pw\n" +
                  kFakeLoginTail + "> QUIT\n< 221 bye\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  RunSteps(r, {{"HOST=ftp.example.test", "ok"},
               {"USER=anna", "ok"},
               {"PASSWORD=pw", "ok"},
               {"PROXY=127.0.0.1", "ok"},
               {"PROXYPORT=" + std::to_string(server.Port()), "ok"},
               {"PROXYUSER=gate", "ok"},
               {"PROXYPASSWORD=gatepw", "ok"},
               {"PROXYTYPE=2", "ok"},
               {"CONNECT", "ok"},
               {"DISCONNECT", "ok"}});
  ASSERT_TRUE(server.WaitDone()) << server.Log();
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
  const engine::TZrNMFTP& ftp = r.Ftp().FTP;
  // Concatenating the three fields checks in one line that each is empty, and ProxyPort returns to
  // 21.
  EXPECT_EQ(ftp.ProxyServer + ftp.ProxyUsername + ftp.ProxyPassword, "");
  EXPECT_EQ(ftp.ProxyPort, 21);
  for (const char* name : {"PROXY", "PROXYPORT", "PROXYTYPE", "PROXYUSER", "PROXYPASSWORD"})
    EXPECT_EQ(Var(r, name), "") << name;
  // DISCONNECT clears only the proxy settings; HOST, USER and PASSWORD keep their text.
  EXPECT_EQ(Var(r, "HOST") + Var(r, "USER") + Var(r, "PASSWORD"), "ftp.example.testannapw");
}
