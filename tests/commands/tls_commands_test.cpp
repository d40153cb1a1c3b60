// TLS= and TLSFINGERPRINT=: what each value does to the engine and the transcript, that a
// script's own variable named TLS changes nothing, and a script that logs in over TLS to
// vsftpd and proftpd (TLS required, a certificate made by the test) and moves files both ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "command_runner.h"
#include "engine/tls.h"
#include "runner/commands/ftp_connection.h"
#include "test_support/fake_ftp.h"
#include "test_support/ftp_peer.h"
#include "test_support/tls_cert.h"

using namespace testing_support;
using engine::TTlsMode;

TEST(TlsSettings, EachValueAndItsLine) {
  const std::string hex(64, 'a');
  struct TCase {
    std::string statement, outcome;
    TTlsMode mode;
    std::string fingerprint, line;
  } const cases[] = {
      {"TLS=EXPLICIT", "ok", TTlsMode::Explicit, "", "---> TLS: EXPLICIT"},
      {"TLS=implicit", "ok", TTlsMode::Implicit, "", "---> TLS: IMPLICIT"},
      {"TLS=\" none \"", "ok", TTlsMode::None, "", "---> TLS: NONE"},
      // A typing error is an error, and the mode stays what it was.
      {"TLS=EXPLICT", "failed", TTlsMode::Implicit, "",
       "---> Error: TLS= wants NONE, EXPLICIT or IMPLICIT, not EXPLICT"},
      {"TLSFINGERPRINT=" + hex, "ok", TTlsMode::Implicit, hex, ""},
      // Kept all the same, so that CONNECT fails as well rather than trusting another way.
      {"TLSFINGERPRINT=12:34", "failed", TTlsMode::Implicit, "12:34",
       "---> Error: TLSFINGERPRINT= wants a SHA-256 in hex"},
      {"TLSFINGERPRINT=", "ok", TTlsMode::Implicit, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.statement);
    TCommandRunner r;
    RunSteps(r, {{"TLS=IMPLICIT", "ok"}});
    const size_t before = r.Output().size();
    EXPECT_EQ(r.Do(c.statement), c.outcome);
    EXPECT_EQ(r.Ftp().FTP.Tls, c.mode);
    EXPECT_EQ(r.Ftp().FTP.TlsFingerprint, c.fingerprint);
    if (!c.line.empty()) {
      EXPECT_NE(r.Output().find(c.line, before), std::string::npos) << r.Output();
    }
    EXPECT_EQ(r.Var("TLS"), "");  // no variable: a script's own TLS variable stays its own
  }
}

// Existing scripts behave as before: a variable named TLS is only a variable.
TEST(TlsSettings, AScriptVariableNamedTlsLeavesTheLoginPlain) {
  TFakeFtp server(
      "< 220 hi\n> USER anna\n< 331 pw\n> PASS pw\n< 230 in\n> SYST\n< 215 UNIX Type: L8\n"
      "> FEAT\n< 500 FEAT not understood\n> REST 0\n< 350 ok\n> REST 0\n< 350 ok\n> PWD\n< 257 \"/\"\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  r.runner.Vars().SetVar("TLS", "EXPLICIT");
  r.runner.Vars().SetVar("TLSFINGERPRINT", std::string(64, 'a'));
  RunSteps(r, {{"HOST=127.0.0.1", "ok"},
               {"PORT=" + std::to_string(server.Port()), "ok"},
               {"USER=anna", "ok"},
               {"PASSWORD=pw", "ok"},
               {"CONNECT", "ok"},
               {"DISCONNECT", "ok"}});
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Commands(),
            (std::vector<std::string>{"USER anna", "PASS pw", "SYST", "FEAT", "REST 0", "REST 0", "PWD",
                                      "QUIT"}));
}

class TlsScriptPeer : public testing::TestWithParam<std::string> {};

TEST_P(TlsScriptPeer, LogsInAndMovesFilesOverTls) {
  TTempDir data;
  data.WriteFile("a.txt", "alpha\n");
  const TTlsCert cert(data.Str(), "localhost", {"IP:127.0.0.1"});
  ASSERT_TRUE(cert.Made()) << cert.Error();
  setenv("PEER_TLS", "explicit", 1);
  setenv("PEER_TLS_CERT", cert.Pem().c_str(), 1);
  TFtpPeer server(GetParam(), data.Str());
  unsetenv("PEER_TLS");
  unsetenv("PEER_TLS_CERT");
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  const std::string login[] = {"HOST=127.0.0.1", "PORT=" + std::to_string(server.Port()),
                               "USER=" + server.User(), "PASSWORD=" + server.Pass(), "PASSIVEON"};
  for (const std::string& statement : login) RunSteps(r, {{statement, "ok"}});
  // Without TLS the server refuses the login; with a wrong fingerprint so does the client.
  RunSteps(r, {{"CONNECT", "failed"},
               {"TLS=EXPLICIT", "ok"},
               {"TLSFINGERPRINT=" + std::string(64, '0'), "ok"},
               {"CONNECT", "failed"}});
  EXPECT_NE(r.Output().find("does not match TLSFINGERPRINT"), std::string::npos) << r.Output();
  RunSteps(r, {{"TLSFINGERPRINT=" + cert.Fingerprint(), "ok"},
               {"CONNECT", "ok"},
               {"GET a.txt", "ok"},
               {"SEND a.txt b.txt", "ok"},
               {"PASSIVEOFF", "ok"},
               {"GET b.txt", "ok"},
               {"DISCONNECT", "ok"}});
  const std::string out = r.Output();
  const size_t secured = out.find("TLS: TLSv1.2, ");
  ASSERT_NE(secured, std::string::npos) << out;
  const size_t user = out.find("USER " + server.User(), secured);
  ASSERT_NE(user, std::string::npos) << out;
  EXPECT_EQ(out.substr(secured, user - secured).find("Disconnected"), std::string::npos) << out;
  EXPECT_EQ(r.File("a.txt"), "alpha\n");
  EXPECT_EQ(r.File("b.txt"), "alpha\n");
  EXPECT_EQ(TTempDir::ReadFile(data.Str() + "/b.txt"), "alpha\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, TlsScriptPeer, testing::Values("vsftpd", "proftpd"),
                         PeerTestName());
