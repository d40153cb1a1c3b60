// TMFtp in active mode against the scripted fake server: the listener takes a data
// connection only from the server's address; a stranger's connection is turned away and the
// transfer goes on with the server's own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

namespace {

// The port of the last PORT command in the conversation; 0 when none.
int PortSent(const TFtpLog& log) {
  for (auto it = log.Conversation().rbegin(); it != log.Conversation().rend(); ++it) {
    if (it->rfind("PORT ", 0) != 0) continue;
    std::vector<int> n;
    std::string part;
    for (char c : it->substr(5)) {
      if (c == ',' || c == '\r') {
        n.push_back(std::stoi(part));
        part.clear();
      } else {
        part.push_back(c);
      }
    }
    return n.size() == 6 ? n[4] * 256 + n[5] : 0;
  }
  return 0;
}

}  // namespace

TEST(FtpTransferActive, DataConnectionFromAnotherAddressIsRefused) {
  TTempDir dir;
  const std::string target = (dir.Path() / "a.bin").string();
  // The pause keeps the server's own connection back until the stranger was turned away.
  TFakeFtp server(LoginScript() + "> TYPE I\n< 200 Binary\n> PORT 127,0,0,1,*\npause 5\n"
                                  "< 200 ok\n> RETR a.bin\n< 150 Go\ndata bytes 100\n"
                                  "data close\n< 226 Done\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  ASSERT_TRUE(e.Login()) << e.log.Text();
  e.ftp.OnFileReceived = [&] { e.log.Add("received"); };
  e.log.Clear();
  e.ftp.Download("a.bin", target);
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return PortSent(e.log) != 0; }));

  const int stranger = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(stranger, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = inet_addr("127.0.0.2");
  ASSERT_EQ(bind(stranger, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = inet_addr("127.0.0.1");
  to.sin_port = htons(static_cast<std::uint16_t>(PortSent(e.log)));
  ASSERT_EQ(connect(stranger, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  ASSERT_TRUE(PumpUntil(e.loop, [&] {
    return e.log.Count("info 1 Refused a data connection from 127.0.0.2") == 1;
  })) << e.log.Text();
  close(stranger);

  ASSERT_TRUE(PumpUntil(e.loop, [&] { return e.log.Count("received") == 1; })) << e.log.Text();
  EXPECT_TRUE(e.log.Errors().empty()) << e.log.Text();
  EXPECT_TRUE(TTempDir::ReadFile(target) == TFakeFtp::PatternBytes(100));
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}
