// TMFtp's listener tables (16 slots each, called after the event, in slot order), what an
// engine without a connection reports (refusals after the call returned, never inside it),
// and the order of events: the conversation arrives as it happened, even where a reply came
// before the events raised inside the call were delivered.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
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

// Blocks (without pumping the engine's loop) until the fake server has sent `text`.
bool ServerSent(const TFakeFtp& server, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (server.Log().find("S " + text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The conversation one line an entry, without CR LF; the PASV reply without its port.
TLines Lines(const std::vector<std::string>& conversation) {
  TLines lines;
  for (const std::string& part : conversation) {
    std::istringstream in(part);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("227 ", 0) == 0) line = "227 (its port)";
      if (!line.empty()) lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace

TEST(FtpEvents, ListenersTakeSixteenSlotsAndHearEachInfoAfterTheEvent) {
  support::TEventLoop loop;
  TMFtp ftp(loop);
  TLines heard;
  ftp.OnFtpInfo = [&](FtpInfo info, const std::string& text) {
    heard.push_back("event " + std::to_string(static_cast<int>(info)) + " " + text);
  };
  std::vector<int> slots;
  for (int i = 0; i < 16; ++i) {
    slots.push_back(ftp.AddInfoListener([&heard, i](TMFtp&, FtpInfo, const std::string&) {
      heard.push_back("listener " + std::to_string(i + 1));
    }));
  }
  EXPECT_EQ(slots.front(), 1);
  EXPECT_EQ(slots.back(), 16);
  EXPECT_EQ(ftp.AddInfoListener([](TMFtp&, FtpInfo, const std::string&) {}), -1);  // full
  ftp.RemoveInfoListener(3);
  ftp.RemoveInfoListener(0);   // no such slot: nothing
  ftp.RemoveInfoListener(17);  // no such slot: nothing
  EXPECT_EQ(ftp.AddInfoListener({}), -1);  // empty handler
  // A listener that removes itself is still safe to call.
  int removals = 0;
  const int self = ftp.AddInfoListener([&](TMFtp& f, FtpInfo, const std::string&) {
    ++removals;
    f.RemoveInfoListener(3);
  });
  EXPECT_EQ(self, 3);

  ftp.MakeDir("x");  // not connected
  EXPECT_TRUE(heard.empty());  // told after the call returned
  ASSERT_TRUE(PumpUntil(loop, [&] { return !heard.empty(); }));
  ASSERT_EQ(heard.size(), 16u);  // slot 3 removes itself and adds nothing
  EXPECT_EQ(heard[0], "event 1 Not connected to server");
  EXPECT_EQ(heard[1], "listener 1");
  EXPECT_EQ(heard[3], "listener 4");  // slot 3 is the self-removing one
  EXPECT_EQ(removals, 1);
  heard.clear();
  ftp.ChangeDirUp();
  ASSERT_TRUE(PumpUntil(loop, [&] { return !heard.empty(); }));
  EXPECT_EQ(heard.size(), 16u);
  EXPECT_EQ(removals, 1);
}

TEST(FtpEvents, ErrorListenersHearErrorsAfterTheEvent) {
  support::TEventLoop loop;
  TMFtp ftp(loop);
  TLines heard;
  ftp.OnFtpError = [&](FtpError error, const std::string& text) {
    heard.push_back("event " + std::to_string(static_cast<int>(error)) + " " + text);
  };
  const int slot = ftp.AddErrorListener([&](TMFtp& f, FtpError error, const std::string& text) {
    EXPECT_EQ(&f, &ftp);
    heard.push_back("listener " + std::to_string(static_cast<int>(error)) + " " + text);
  });
  EXPECT_EQ(slot, 1);
  ftp.Connect();  // no server, and no one to ask for one
  ASSERT_TRUE(PumpUntil(loop, [&] { return heard.size() == 2; }));
  EXPECT_EQ(heard,
            (TLines{"event 18 No server to connect to", "listener 18 No server to connect to"}));
  ftp.RemoveErrorListener(slot);
  heard.clear();
  ftp.Connect();
  ASSERT_TRUE(PumpUntil(loop, [&] { return !heard.empty(); }));
  for (int i = 0; i < 5; ++i) loop.PumpOnce(support::PumpMode::All, 10);
  EXPECT_EQ(heard, TLines{"event 18 No server to connect to"});
}

// The command sent inside Download is told after the call returned; by then the server's reply
// to it is waiting on the socket, and the loop reads sockets before it runs posted calls. The
// reply must still come after its command, and so must everything that follows it.
TEST(FtpEvents, TheConversationArrivesInProtocolOrder) {
  testing_support::TTempDir dir;
  TFakeFtp server(LoginScript() +
                  "> TYPE I\n< 200 Binary\n> PASV\npasv\n> RETR a.bin\n"
                  "< 150 Opening BINARY mode data connection for a.bin (300 bytes)\n"
                  "data bytes 300\ndata close\n< 226 Done\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  ASSERT_TRUE(e.Login()) << e.log.Text() << server.Log();
  e.ftp.Passive = true;
  bool inCall = false;
  int firedInCall = 0;
  std::optional<TFtpOutcome> done;
  e.ftp.AddInfoListener([&](TMFtp&, FtpInfo, const std::string&) { firedInCall += inCall; });
  e.ftp.OnOperationDone = [&](const TFtpOutcome& outcome) {
    firedInCall += inCall;
    done = outcome;
  };
  const size_t before = e.log.Conversation().size();

  inCall = true;
  e.ftp.Download("a.bin", (dir.Path() / "a.bin").string());  // asynchronous
  inCall = false;
  ASSERT_TRUE(ServerSent(server, "200 Binary")) << server.Log();
  ASSERT_TRUE(PumpUntil(e.loop, [&] { return done.has_value(); })) << e.log.Text();

  EXPECT_EQ(firedInCall, 0);
  EXPECT_TRUE(done->Ok) << done->Text;
  const std::vector<std::string> all = e.log.Conversation();
  EXPECT_EQ(Lines({all.begin() + static_cast<long>(before), all.end()}),
            (TLines{"TYPE I", "200 Binary", "PASV",
                    "227 (its port)", "RETR a.bin",
                    "150 Opening BINARY mode data connection for a.bin (300 bytes)",
                    "226 Done"}));
  e.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}
