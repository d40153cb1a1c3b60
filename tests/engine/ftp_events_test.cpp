// TMFtp's listener tables (16 slots each, called after the event, in slot order) and what an
// engine without a connection reports: refusals after the call returned, never inside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ftp.h"
#include "ftp_test_util.h"

using namespace engine;
using namespace ftp_tests;
using TLines = std::vector<std::string>;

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
