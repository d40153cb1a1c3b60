// ASCII transfers against the scripted fake server: the exact bytes on the wire and on disk.
// A download stores CR LF as LF (also when a CR and its LF arrive in two reads), an upload
// sends LF as CR LF without doubling a CR already there, BytesTransferred counts the bytes on
// the wire, a resume in ASCII transfers the whole file (a local size is no offset there), and
// a size told by the server is no measure of an ASCII download.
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
using testing_support::TTempDir;
using TLines = std::vector<std::string>;

TEST(FtpTransferAscii, DownloadStoresLfLineEnds) {
  struct TCase {
    const char* name;
    std::string existing;  // the local file before, "" for none
    std::string answer;
    std::string script;
    std::string after;
    std::int64_t wireBytes;
    int cannotResume;  // info 15 told
  };
  const std::string retr = "> PASV\npasv\n> RETR a.txt\n< 150 Opening ASCII mode\n";
  // The pause keeps the CR and its LF in two reads.
  const std::string data = "data send one\\r\npause 0.3\ndata send \\ntwo\\r\\nlone\\rcr\\r\n"
                           "data close\n< 226 Done\n";
  const std::vector<TCase> cases = {
      {"new file", "", "", "> TYPE A\n< 200 ASCII\n" + retr + data, "one\ntwo\nlone\rcr\r", 18, 0},
      {"resume in ASCII overwrites", "one\n", "Resume", "> TYPE A\n< 200 ASCII\n" + retr + data,
       "one\ntwo\nlone\rcr\r", 18, 1},
      // The size told counts other line ends: in ASCII it proves nothing about the data.
      {"fewer bytes than the 150 told", "", "",
       "> TYPE A\n< 200 ASCII\n> PASV\npasv\n> RETR a.txt\n"
       "< 150 Opening ASCII mode data connection for a.txt (40 bytes)\n" + data,
       "one\ntwo\nlone\rcr\r", 18, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    const std::string target =
        c.existing.empty() ? (dir.Path() / "a.txt").string() : dir.WriteFile("a.txt", c.existing);
    TFakeFtp server(LoginScript() + c.script);
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    ASSERT_TRUE(e.Login()) << e.log.Text();
    e.ftp.SetAsynchronous(false);
    e.ftp.Passive = true;
    e.ftp.TransferMode = TMFtpTransferType::AsciiTransfer;
    e.ftp.OnFtpNeedInfo = [&](TMFtpInfoNeeded, std::string& value) { value = c.answer; };
    e.log.Clear();
    EXPECT_TRUE(e.ftp.Download("a.txt", target).Ok) << e.log.Text();
    EXPECT_EQ(TTempDir::ReadFile(target), c.after);
    EXPECT_EQ(e.ftp.BytesTransferred, c.wireBytes);
    EXPECT_EQ(e.log.Count("info 15"), c.cannotResume) << e.log.Text();
    e.Quit();
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

TEST(FtpTransferAscii, UploadSendsCrLfLineEnds) {
  TTempDir dir;
  // Larger than one read of the file, with a CR LF across the boundary of 256 KiB reads.
  const std::string head = "a\nb\r\nc\rd\n";
  const std::string filler(256 * 1024 - head.size() - 1, 'x');
  const std::string source = head + filler + "\r\nlast\n";
  const std::string expected = "a\r\nb\r\nc\rd\r\n" + filler + "\r\nlast\r\n";
  const std::string path = dir.WriteFile("up.txt", source);
  TFakeFtp server(LoginScript() +
                  "> TYPE A\n< 200 ASCII\n> SIZE up.txt\n< 550 No such file\n> PASV\npasv\n"
                  "> STOR up.txt\n< 150 Send it\ndata recv\n< 226 Stored\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  e.ftp.SetAsynchronous(false);
  e.ftp.Passive = true;
  e.ftp.TransferMode = TMFtpTransferType::AsciiTransfer;
  EXPECT_TRUE(e.ftp.Upload(path, "up.txt").Ok) << e.log.Text();
  EXPECT_EQ(e.ftp.BytesTransferred, static_cast<std::int64_t>(expected.size()));
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
  EXPECT_TRUE(server.Upload(1) == expected) << server.Upload(1).size() << " " << expected.size();
}
