// FTP over TLS against the scripted fake server, which speaks TLS on the control connection
// with a certificate the test makes: the exact commands of an explicit and an implicit login
// (nothing of the login before the handshake, PBSZ and PROT after it), and every way the
// login must fail before USER leaves: a wrong fingerprint, an untrusted certificate, a name
// the certificate does not carry, a refused AUTH TLS, a handshake that never ends; and a
// server that refuses PROT P.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ftp.h"
#include "engine/tls.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"
#include "test_support/temp_dir.h"
#include "test_support/tls_cert.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFakeFtp;
using testing_support::TTempDir;
using testing_support::TTlsCert;
using TLines = std::vector<std::string>;

namespace {

const std::string kAfterLogin =
    "> SYST\n< 215 UNIX Type: L8\n> FEAT\n< 500 FEAT not understood\n> REST 0\n< 350 ok\n"
    "> REST 0\n< 350 ok\n> PWD\n< 257 \"/home/anna\"\n";
const TLines kAfterLoginCommands = {"SYST", "FEAT", "REST 0", "REST 0", "PWD"};

// SSL_CERT_FILE for one scope: the system's CA store is this file alone.
class TCaFile {
 public:
  explicit TCaFile(const std::string& path) {
    if (!path.empty()) setenv("SSL_CERT_FILE", path.c_str(), 1);
  }
  ~TCaFile() { unsetenv("SSL_CERT_FILE"); }
};

std::string Errors(const TFtpLog& log) {
  std::string text;
  for (const std::string& e : log.Errors()) text += e + "\n";
  return text;
}

struct TTlsFixture {
  TTempDir dir;
  TTlsCert cert{dir.Str(), "localhost", {"DNS:localhost", "IP:127.0.0.1"}};
  TTlsCert other{dir.Str(), "other.example", {"DNS:other.example"}, "other"};
};

}  // namespace

TEST(FtpTls, FingerprintsAreReadWithOrWithoutColons) {
  const std::string hex = "3b38084f2d451f7103f0c2201ae2dbae71535d97136057bc9ff85f038937e07d";
  struct TCase {
    std::string name, text;
    bool good;
  } const cases[] = {
      {"bare lower", hex, true},
      {"colons upper",
       "3B:38:08:4F:2D:45:1F:71:03:F0:C2:20:1A:E2:DB:AE:71:53:5D:97:13:60:57:BC:9F:F8:5F:03:89:"
       "37:E0:7D",
       true},
      {"blanks around", "  " + hex + " ", true},
      {"one digit short", hex.substr(1), false},
      {"SHA-1 length", hex.substr(0, 40), false},
      {"not hex", "zz" + hex.substr(2), false},
      {"colon inside a pair", "3:b" + hex.substr(2), false},
      {"double colon", "3b::38" + hex.substr(4), false},
      {"trailing colon", hex + ":", false},
      {"empty", "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = NormaliseFingerprint(c.text);
    ASSERT_EQ(read.has_value(), c.good);
    if (c.good) {
      EXPECT_EQ(*read, hex);
    }
  }
}

TEST(FtpTls, LogsInOnlyInsideTlsAndProtectsTheData) {
  TTlsFixture f;
  ASSERT_TRUE(f.cert.Made()) << f.cert.Error();
  struct TCase {
    std::string name;
    TTlsMode mode;
    std::string script;
    TLines commands;
  } const cases[] = {
      {"explicit", TTlsMode::Explicit,
       "< 220 fake ready\n> AUTH TLS\n< 234 go ahead\ntls server.pem\n",
       {"AUTH TLS"}},
      {"implicit", TTlsMode::Implicit, "tls server.pem\n< 220 fake ready\n", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeFtp server(c.script +
                        "> USER anna\n< 331 pw\n> PASS secret\n< 230 in\n> PBSZ 0\n< 200 ok\n"
                        "> PROT P\n< 200 ok\n" + kAfterLogin,
                    f.dir.Str());
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    e.ftp.Tls = c.mode;
    e.ftp.TlsFingerprint = f.cert.Fingerprint();
    ASSERT_TRUE(e.Login()) << e.log.Text() << server.Log();
    // Its own event: the transcript shows it as a status line (code 1 would read
    // "Disconnected").
    EXPECT_EQ(e.log.Count("info 19 TLS: TLSv1.2, "), 1) << e.log.Text();
    e.Quit();
    ASSERT_TRUE(server.WaitDone());
    TLines expected = c.commands;
    for (const char* command : {"USER anna", "PASS secret", "PBSZ 0", "PROT P"})
      expected.push_back(command);
    expected.insert(expected.end(), kAfterLoginCommands.begin(), kAfterLoginCommands.end());
    expected.push_back("QUIT");
    EXPECT_EQ(server.Commands(), expected);
    EXPECT_NE(server.Log().find("E TLS TLSv1."), std::string::npos) << server.Log();
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

// Nothing after AUTH TLS reaches the server when the certificate fails or TLS is refused;
// the login fails with a line that says why.
TEST(FtpTls, ACertificateThatFailsEndsTheLoginBeforeUser) {
  TTlsFixture f;
  ASSERT_TRUE(f.cert.Made() && f.other.Made()) << f.cert.Error() << f.other.Error();
  const std::string tlsScript = "< 220 fake ready\n> AUTH TLS\n< 234 go ahead\ntls server.pem\n";
  struct TCase {
    std::string name;
    TTlsMode mode;
    std::string script, fingerprint, caFile, server, error;
    TLines commands;
  } const cases[] = {
      {"another certificate's fingerprint", TTlsMode::Explicit, tlsScript,
       f.other.Fingerprint(), "", "127.0.0.1", "does not match TLSFINGERPRINT", {"AUTH TLS"}},
      {"self-signed without a fingerprint", TTlsMode::Explicit, tlsScript, "", "",
       "127.0.0.1", "not trusted: self-signed certificate", {"AUTH TLS"}},
      {"trusted but issued for another name", TTlsMode::Explicit,
       "< 220 fake ready\n> AUTH TLS\n< 234 go ahead\ntls other.pem\n", "",
       f.other.CertificateOnly(), "127.0.0.1", "not trusted: IP address mismatch", {"AUTH TLS"}},
      {"trusted, asked for by a name it lacks", TTlsMode::Explicit,
       "< 220 fake ready\n> AUTH TLS\n< 234 go ahead\ntls other.pem\n", "",
       f.other.CertificateOnly(), "localhost", "hostname mismatch", {"AUTH TLS"}},
      {"implicit with a wrong fingerprint", TTlsMode::Implicit,
       "tls server.pem\n< 220 fake ready\n", f.other.Fingerprint(), "", "127.0.0.1",
       "does not match TLSFINGERPRINT", {}},
      {"AUTH TLS refused", TTlsMode::Explicit, "< 220 fake ready\n> AUTH TLS\n< 500 what\n",
       f.cert.Fingerprint(), "", "127.0.0.1", "refused AUTH TLS: 500 what", {"AUTH TLS"}},
      {"malformed fingerprint", TTlsMode::Explicit, "< 220 fake ready\n", "12:34", "",
       "127.0.0.1", "no SHA-256 fingerprint", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeFtp server(c.script, f.dir.Str());
    ASSERT_TRUE(server.Started()) << server.Error();
    const TCaFile ca(c.caFile);
    TEngine e(server.Port());
    e.ftp.SetServer(c.server);  // every name given here is this machine
    e.ftp.Tls = c.mode;
    e.ftp.TlsFingerprint = c.fingerprint;
    EXPECT_FALSE(e.Login());
    EXPECT_NE(Errors(e.log).find(c.error), std::string::npos) << e.log.Text();
    if (c.name != "malformed fingerprint") {
      ASSERT_TRUE(server.WaitDone()) << server.Log();
      EXPECT_EQ(server.Commands(), c.commands) << server.Log();
    }
  }
}

TEST(FtpTls, TheSystemStoreTrustsACertificateForTheServersName) {
  TTlsFixture f;
  ASSERT_TRUE(f.cert.Made()) << f.cert.Error();
  for (const std::string name : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(name);
    TFakeFtp server("< 220 fake ready\n> AUTH TLS\n< 234 go ahead\ntls server.pem\n"
                    "> USER anna\n< 331 pw\n> PASS secret\n< 230 in\n> PBSZ 0\n< 200 ok\n"
                    "> PROT P\n< 200 ok\n" + kAfterLogin,
                    f.dir.Str());
    ASSERT_TRUE(server.Started()) << server.Error();
    const TCaFile ca(f.cert.CertificateOnly());
    TEngine e(server.Port());
    e.ftp.SetServer(name);
    e.ftp.Tls = TTlsMode::Explicit;
    ASSERT_TRUE(e.Login()) << e.log.Text() << server.Log();
    e.Quit();
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

// Data in plain text was not asked for: the session ends rather than going on without PROT P.
TEST(FtpTls, AServerThatRefusesProtPFailsTheLogin) {
  TTlsFixture f;
  ASSERT_TRUE(f.cert.Made()) << f.cert.Error();
  TFakeFtp server("< 220 fake ready\n> AUTH TLS\n< 234 go ahead\ntls server.pem\n"
                  "> USER anna\n< 331 pw\n> PASS secret\n< 230 in\n> PBSZ 0\n< 200 ok\n"
                  "> PROT P\n< 536 PROT P not supported\n",
                  f.dir.Str());
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  e.ftp.Tls = TTlsMode::Explicit;
  e.ftp.TlsFingerprint = f.cert.Fingerprint();
  EXPECT_FALSE(e.Login());
  EXPECT_NE(Errors(e.log).find("refused PROT P: 536 PROT P not supported"), std::string::npos)
      << e.log.Text();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Commands(),
            (TLines{"AUTH TLS", "USER anna", "PASS secret", "PBSZ 0", "PROT P"}));
  EXPECT_FALSE(e.ftp.Connected());
}

// A server that says yes to AUTH TLS and then stays silent: the handshake has the reply
// deadline, like any reply.
TEST(FtpTls, AHandshakeThatNeverEndsHasTheReplyDeadline) {
  TFakeFtp server("< 220 fake ready\n> AUTH TLS\n< 234 go ahead\nhang\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  e.ftp.ReplyTimeOut = 2;
  e.ftp.Tls = TTlsMode::Explicit;
  e.ftp.TlsFingerprint = std::string(64, 'a');
  const auto start = support::Clock::now();
  EXPECT_FALSE(e.Login());
  EXPECT_LT(support::Clock::now() - start, std::chrono::seconds(10));
  EXPECT_NE(Errors(e.log).find("the TLS handshake did not end"), std::string::npos)
      << e.log.Text();
  ASSERT_TRUE(server.WaitDone());
  // The silent server records the ClientHello as lines; none of them is a command of ours.
  const TLines commands = server.Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0], "AUTH TLS");
  for (const std::string& line : commands) EXPECT_NE(line.rfind("USER", 0), 0u);
}
