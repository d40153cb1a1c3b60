// TMFtp transfers against each real server of the test bench (vsftpd, proftpd, pure-ftpd,
// pyftpdlib through TFtpPeer): a listing, downloads and uploads of an empty, a small and a
// 5 MB file with a byte pattern, in passive and active mode, binary and ASCII; resume of a
// partial download and upload; append in both directions. Each result is checked byte for
// byte on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ftp.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"
#include "test_support/ftp_peer.h"
#include "test_support/temp_dir.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFtpPeer;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

class FtpTransferPeer : public testing::TestWithParam<std::string> {};

std::string WithoutCr(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// The log without progress and listing lines.
std::string Outcomes(const TFtpLog& log) {
  std::string text;
  for (const std::string& event : log.Events()) {
    if (event.rfind("info 7", 0) != 0 && event.rfind("info 14", 0) != 0) text += event + "\n";
  }
  return text;
}

// The last lines of the conversation.
std::string Said(const TFtpLog& log) {
  const auto& lines = log.Conversation();
  std::string text;
  for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i) {
    text += lines[i];
  }
  return text;
}

const std::string kBig = testing_support::TFakeFtp::PatternBytes(5 * 1024 * 1024 + 17);

}  // namespace

TEST_P(FtpTransferPeer, MovesFilesWholeInEveryMode) {
  TTempDir dir;
  const fs::path data = dir.Path() / "data";
  const fs::path local = dir.Path() / "local";
  fs::create_directories(data);
  fs::create_directories(local);
  struct TFile {
    std::string name;
    std::string bytes;
  };
  const std::vector<TFile> files = {
      {"empty.bin", ""}, {"small.bin", std::string("small\r\nfile\0bytes\xff", 18)}, {"big.bin", kBig}};
  for (const TFile& f : files) dir.WriteFile("data/" + f.name, f.bytes);
  fs::create_directories(data / "sub");
  // Files the server will write to exist before it starts: its start gives them to its user.
  dir.WriteFile("data/part.bin", kBig.substr(0, 2000000));
  dir.WriteFile("data/log.txt", "head\n");
  TFtpPeer server(GetParam(), data.string());
  ASSERT_TRUE(server.Started()) << server.Error();

  TEngine e(server.Port(), server.User(), server.Pass());
  ASSERT_TRUE(e.Login()) << Outcomes(e.log);
  e.ftp.SetAsynchronous(false);
  e.log.Clear();

  for (const bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    e.ftp.Passive = passive;
    const std::string tag = passive ? "-p" : "-a";
    e.ftp.List();
    ASSERT_TRUE(e.log.Errors().empty()) << Outcomes(e.log) << Said(e.log);
    for (const TFile& f : files) {
      MFtpFileInfo info;
      ASSERT_TRUE(e.ftp.FindFile(f.name, info)) << f.name;
      EXPECT_EQ(info.Size, std::to_string(f.bytes.size()));
    }
    EXPECT_EQ(e.ftp.Directories.IndexOfName("sub"), 0);
    EXPECT_GE(e.ftp.Files.Count(), 5);

    for (const TFile& f : files) {
      SCOPED_TRACE(f.name);
      const std::string got = (local / (f.name + tag)).string();
      e.ftp.Download(f.name, got);
      ASSERT_TRUE(e.log.Errors().empty()) << Outcomes(e.log);
      EXPECT_TRUE(TTempDir::ReadFile(got) == f.bytes);
      e.ftp.Upload(got, "up-" + f.name + tag);
      ASSERT_TRUE(e.log.Errors().empty()) << Outcomes(e.log);
      EXPECT_TRUE(TTempDir::ReadFile((data / ("up-" + f.name + tag)).string()) == f.bytes);
    }
  }

  // ASCII: a download stores LF line ends whether or not the server sent CR LF (vsftpd and
  // pure-ftpd send the file as it is, proftpd and pyftpdlib convert). An upload sends CR LF
  // and never CR CR LF; what the server stores depends on whether it converts.
  e.ftp.TransferMode = TMFtpTransferType::AsciiTransfer;
  const std::string text = "one\ntwo\n" + std::string(100000, 'x') + "\nend\n";
  dir.WriteFile("data/text.txt", text);
  e.ftp.Download("text.txt", (local / "text.txt").string());
  EXPECT_TRUE(TTempDir::ReadFile((local / "text.txt").string()) == text);
  for (const std::string lines : {"three\r\nfour\r\n", "three\nfour\n"}) {
    const std::string name = lines.find('\r') != std::string::npos ? "crlf.txt" : "lf.txt";
    e.ftp.Upload(dir.WriteFile("local/" + name, lines), name);
    const std::string stored = TTempDir::ReadFile((data / name).string());
    EXPECT_EQ(WithoutCr(stored), "three\nfour\n") << name;
    EXPECT_EQ(stored.find("\r\r"), std::string::npos) << name;
  }
  EXPECT_EQ(e.ftp.LastType, "A");
  EXPECT_TRUE(e.log.Errors().empty()) << Outcomes(e.log);
  e.ftp.TransferMode = TMFtpTransferType::BinaryTransfer;

  // Resume and append, with the answer the runner would give.
  std::string answer;
  e.ftp.OnFtpNeedInfo = [&](TMFtpInfoNeeded need, std::string& value) {
    if (need == TMFtpInfoNeeded::needResumeMode) value = answer;
  };
  // pyftpdlib refuses the login's "REST 0" (sent while the type is still ASCII); a resume
  // in binary mode works all the same, on every server.
  EXPECT_EQ(e.ftp.CanResume(), GetParam() != "pyftpdlib");
  answer = "Resume";
  const std::string partial = dir.WriteFile("local/partial.bin", kBig.substr(0, 1000000));
  e.ftp.Download("big.bin", partial);
  EXPECT_EQ(e.ftp.RestartOffset, 1000000);
  EXPECT_TRUE(TTempDir::ReadFile(partial) == kBig);
  EXPECT_TRUE(e.ftp.CanResume());
  const std::string whole = dir.WriteFile("local/whole.bin", kBig);
  e.ftp.Upload(whole, "part.bin");
  EXPECT_EQ(e.ftp.RestartOffset, 2000000);
  EXPECT_TRUE(TTempDir::ReadFile((data / "part.bin").string()) == kBig);
  EXPECT_TRUE(e.log.Errors().empty()) << Outcomes(e.log);

  answer = "Append";
  const std::string tail = dir.WriteFile("local/tail.txt", "tail\n");
  e.ftp.Upload(tail, "log.txt");
  EXPECT_EQ(TTempDir::ReadFile((data / "log.txt").string()), "head\ntail\n");
  const std::string mine = dir.WriteFile("local/mine.txt", "mine\n");
  e.ftp.Download("log.txt", mine);
  EXPECT_EQ(TTempDir::ReadFile(mine), "mine\nhead\ntail\n");

  answer = "Overwrite";
  e.ftp.Download("small.bin", mine);
  EXPECT_TRUE(TTempDir::ReadFile(mine) == files[1].bytes);
  EXPECT_TRUE(e.log.Errors().empty()) << Outcomes(e.log);

  // A refusal leaves the local file alone, and the session carries on.
  e.ftp.Download("no such file", mine);
  EXPECT_EQ(e.log.Errors(), (std::vector<std::string>{"error 29 Access denied or file not found"}));
  EXPECT_TRUE(TTempDir::ReadFile(mine) == files[1].bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(local), fs::directory_iterator()), 13);
  EXPECT_TRUE(e.ftp.Quote("NOOP").Ok());
  e.Quit();
  EXPECT_TRUE(server.Stop()) << server.Error();
}

// Cancel during a 5 MB download: the server's replies to the transfer and to ABOR are both
// taken, the old local file stays, and the session goes on.
TEST_P(FtpTransferPeer, CancelledDownloadKeepsTheOldFile) {
  TTempDir dir;
  const fs::path data = dir.Path() / "data";
  fs::create_directories(data);
  fs::create_directories(dir.Path() / "local");
  dir.WriteFile("data/big.bin", kBig);
  const std::string target = dir.WriteFile("local/big.bin", "old");
  TFtpPeer server(GetParam(), data.string());
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port(), server.User(), server.Pass());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  e.ftp.Passive = true;
  e.ftp.OnFtpNeedInfo = [](TMFtpInfoNeeded, std::string& value) { value = "Overwrite"; };
  e.ftp.OnFileReceived = [&] { e.log.Add("received"); };
  bool cancelled = false;
  CancelAtFirstProgress(e.ftp, cancelled);
  e.log.Clear();
  e.ftp.Download("big.bin", target);
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return e.log.Count("received") == 1; })) << Outcomes(e.log);
  EXPECT_EQ(e.log.Errors(), (std::vector<std::string>{"error 29 Access denied or file not found"}))
      << Outcomes(e.log) << Said(e.log);
  EXPECT_EQ(TTempDir::ReadFile(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "local"), fs::directory_iterator()),
            1);
  EXPECT_TRUE(e.ftp.Quote("NOOP").Ok()) << Said(e.log);
  EXPECT_EQ(e.ftp.LastValue, 200);
  e.Quit();
  EXPECT_TRUE(server.Stop()) << server.Error();
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpTransferPeer, testing::ValuesIn(TFtpPeer::Names()),
                         [](const auto& p) {
                           std::string name = p.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });
