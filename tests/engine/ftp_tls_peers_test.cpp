// FTP over TLS against the real servers, each started with a certificate the test makes and
// TLS required for the login and the data: vsftpd (require_ssl_reuse) and proftpd (mod_tls,
// which also demands the reuse) explicit and implicit, pure-ftpd and pyftpdlib explicit. A
// listing, downloads and uploads in passive and active mode checked byte for byte on disk, a
// cancelled download after which the session goes on, and the engine's view of the session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ftp.h"
#include "engine/tls.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"
#include "test_support/ftp_peer.h"
#include "test_support/temp_dir.h"
#include "test_support/tls_cert.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFtpPeer;
using testing_support::TTempDir;
using testing_support::TTlsCert;
namespace fs = std::filesystem;

namespace {

struct TTlsPeer {
  std::string server;
  TTlsMode mode;
};

std::string PeerName(const testing::TestParamInfo<TTlsPeer>& info) {
  std::string name = info.param.server + "_" + TlsModeName(info.param.mode);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// A server that requires TLS, started with PEER_TLS and PEER_TLS_CERT (tests/peers/lib.sh).
class TTlsServer {
 public:
  TTlsServer(const TTlsPeer& peer, const std::string& pem, const std::string& data) {
    setenv("PEER_TLS", peer.mode == TTlsMode::Implicit ? "implicit" : "explicit", 1);
    setenv("PEER_TLS_CERT", pem.c_str(), 1);
    server_ = std::make_unique<TFtpPeer>(peer.server, data);
    unsetenv("PEER_TLS");
    unsetenv("PEER_TLS_CERT");
  }
  TFtpPeer& operator*() { return *server_; }
  TFtpPeer* operator->() { return server_.get(); }

 private:
  std::unique_ptr<TFtpPeer> server_;
};

std::string Outcomes(const TFtpLog& log) {
  std::string text;
  for (const std::string& event : log.Events()) {
    if (event.rfind("info 7", 0) != 0 && event.rfind("info 14", 0) != 0) text += event + "\n";
  }
  for (const std::string& line : log.Conversation()) text += line;
  return text;
}

const std::string kBig = testing_support::TFakeFtp::PatternBytes(3 * 1024 * 1024 + 5);

class FtpTlsPeer : public testing::TestWithParam<TTlsPeer> {
 protected:
  // The server of the test's parameter on `data`, with a certificate made in `dir`, and an
  // engine logged in to it over TLS (checking the certificate by its fingerprint).
  void LogIn(const TTempDir& dir, const std::string& data) {
    cert_ = std::make_unique<TTlsCert>(dir.Str(), "localhost",
                                       std::vector<std::string>{"DNS:localhost", "IP:127.0.0.1"});
    ASSERT_TRUE(cert_->Made()) << cert_->Error();
    server_ = std::make_unique<TTlsServer>(GetParam(), cert_->Pem(), data);
    ASSERT_TRUE((*server_)->Started()) << (*server_)->Error();
    e_ = std::make_unique<TEngine>((*server_)->Port(), (*server_)->User(), (*server_)->Pass());
    e_->ftp.Tls = GetParam().mode;
    e_->ftp.TlsFingerprint = cert_->Fingerprint();
    ASSERT_TRUE(e_->Login()) << Outcomes(e_->log);
    e_->ftp.SetAsynchronous(false);
    e_->log.Clear();
  }

  std::unique_ptr<TTlsCert> cert_;
  std::unique_ptr<TTlsServer> server_;
  std::unique_ptr<TEngine> e_;
};

}  // namespace

TEST_P(FtpTlsPeer, MovesFilesWholeOverTlsInBothModes) {
  TTempDir dir;
  const fs::path data = dir.Path() / "data";
  fs::create_directories(data);
  fs::create_directories(dir.Path() / "local");
  dir.WriteFile("data/big.bin", kBig);
  dir.WriteFile("data/small.txt", "small\n");
  dir.WriteFile("data/empty.bin", "");
  ASSERT_NO_FATAL_FAILURE(LogIn(dir, data.string()));
  TEngine& e = *e_;

  for (const bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    e.ftp.Passive = passive;
    const std::string tag = passive ? "-p" : "-a";
    ASSERT_TRUE(e.ftp.List().Ok) << Outcomes(e.log);
    MFtpFileInfo info;
    ASSERT_TRUE(e.ftp.FindFile("big.bin", info)) << Outcomes(e.log);
    EXPECT_EQ(info.Size, std::to_string(kBig.size()));
    for (const std::string name : {"big.bin", "small.txt", "empty.bin"}) {
      SCOPED_TRACE(name);
      const std::string local = (dir.Path() / "local" / (name + tag)).string();
      ASSERT_TRUE(e.ftp.Download(name, local).Ok) << Outcomes(e.log);
      EXPECT_TRUE(TTempDir::ReadFile(local) == TTempDir::ReadFile((data / name).string()));
      ASSERT_TRUE(e.ftp.Upload(local, "up-" + name + tag).Ok) << Outcomes(e.log);
      EXPECT_TRUE(TTempDir::ReadFile((data / ("up-" + name + tag)).string()) ==
                  TTempDir::ReadFile((data / name).string()));
    }
  }
  EXPECT_TRUE(e.log.Errors().empty()) << Outcomes(e.log);
  e.Quit();
}

// A cancel in the middle of a TLS download: the partial file is dropped, the control
// connection stays in step, and the next transfer is whole.
TEST_P(FtpTlsPeer, ACancelledDownloadLeavesTheSessionUsable) {
  TTempDir dir;
  const fs::path data = dir.Path() / "data";
  fs::create_directories(data);
  const std::string huge = testing_support::TFakeFtp::PatternBytes(40 * 1024 * 1024);
  dir.WriteFile("data/huge.bin", huge);
  dir.WriteFile("data/small.txt", "small\n");
  ASSERT_NO_FATAL_FAILURE(LogIn(dir, data.string()));
  TEngine& e = *e_;
  e.ftp.Passive = true;
  e.ftp.BandwidthLimit = 4 * 1024 * 1024;  // the cancel comes long before the end
  bool cancelled = false;
  CancelAtFirstProgress(e.ftp, cancelled);
  const std::string local = (dir.Path() / "huge.bin").string();
  EXPECT_FALSE(e.ftp.Download("huge.bin", local).Ok);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(fs::exists(local));
  if (!e.ftp.Connected()) {
    ASSERT_TRUE(e.Login()) << Outcomes(e.log);
    e.ftp.SetAsynchronous(false);
  }
  cancelled = true;  // no more cancels
  e.ftp.BandwidthLimit = 0;
  const std::string small = (dir.Path() / "small.txt").string();
  ASSERT_TRUE(e.ftp.Download("small.txt", small).Ok) << Outcomes(e.log);
  EXPECT_EQ(TTempDir::ReadFile(small), "small\n");
  e.Quit();
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpTlsPeer,
                         testing::Values(TTlsPeer{"vsftpd", TTlsMode::Explicit},
                                         TTlsPeer{"vsftpd", TTlsMode::Implicit},
                                         TTlsPeer{"proftpd", TTlsMode::Explicit},
                                         TTlsPeer{"proftpd", TTlsMode::Implicit},
                                         TTlsPeer{"pure-ftpd", TTlsMode::Explicit},
                                         TTlsPeer{"pyftpdlib", TTlsMode::Explicit}),
                         PeerName);
