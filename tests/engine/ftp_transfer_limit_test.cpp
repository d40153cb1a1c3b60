// BandwidthLimit against the scripted fake server: a download and an upload of 200 KB under
// a limit of 100 000 bytes a second take at least the time the limit asks for and arrive
// whole; without a limit the same transfers are not held back. Only lower bounds on time are
// checked: a slow machine can never make them fail.
#include <gtest/gtest.h>

#include <chrono>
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

TEST(FtpTransferLimit, KeepsTheAverageRateUnderTheLimit) {
  constexpr std::size_t kSize = 200000;
  const std::string bytes = TFakeFtp::PatternBytes(kSize);
  struct TCase {
    const char* name;
    bool upload;
    std::int64_t limit;
    std::chrono::milliseconds atLeast;
  };
  // 200 KB at 100 000 bytes a second: the last step may start no earlier than 1.75 s in.
  const std::vector<TCase> cases = {
      {"download limited", false, 100000, std::chrono::milliseconds(1500)},
      {"upload limited", true, 100000, std::chrono::milliseconds(1500)},
      {"download unlimited", false, 0, std::chrono::milliseconds(0)},
      {"upload unlimited", true, 0, std::chrono::milliseconds(0)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    const std::string source = dir.WriteFile("src.bin", bytes);
    const std::string target = (dir.Path() / "a.bin").string();
    TFakeFtp server(LoginScript() +
                    (c.upload ? "> TYPE I\n< 200 Binary\n> SIZE a.bin\n< 550 No such file\n"
                                "> PASV\npasv\n> STOR a.bin\n< 150 Send it\ndata recv\n"
                                "< 226 Stored\n"
                              : "> TYPE I\n< 200 Binary\n> PASV\npasv\n> RETR a.bin\n"
                                "< 150 Go\ndata bytes 200000\ndata close\n< 226 Done\n"));
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    ASSERT_TRUE(e.Login()) << e.log.Text();
    e.ftp.SetAsynchronous(false);
    e.ftp.Passive = true;
    e.ftp.ReplyTimeOut = 1;  // the pauses must not count as a stall
    e.ftp.BandwidthLimit = c.limit;
    int progress = 0;
    e.ftp.AddInfoListener([&](TMFtp&, FtpInfo info, const std::string&) {
      if (info == FtpInfo::infoProgress) ++progress;
    });
    const auto start = support::Clock::now();
    const TFtpOutcome outcome = c.upload ? e.ftp.Upload(source, "a.bin")
                                         : e.ftp.Download("a.bin", target);
    const auto took = support::Clock::now() - start;
    EXPECT_TRUE(outcome.Ok) << outcome.Text << "\n" << e.log.Text();
    EXPECT_GE(took, c.atLeast);
    EXPECT_EQ(e.ftp.BytesTransferred, static_cast<std::int64_t>(kSize));
    // Under the limit the data moves in steps of at most a quarter second's bytes.
    if (c.limit > 0) {
      EXPECT_GE(progress, 8);
    }
    e.Quit();
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
    if (c.upload) {
      EXPECT_TRUE(server.Upload(1) == bytes);
    } else {
      EXPECT_TRUE(TTempDir::ReadFile(target) == bytes);
    }
  }
}
