// The engine's conversation as transcript lines: the classic prefixes, what is shown and what
// is not, the host's veto and its second call, the 300-line window, and a whole login through
// a bound engine against the scripted fake server.
#include "engine/ftp_messenger.h"

#include <gtest/gtest.h>

#include "engine/ftp.h"
#include "ftp_test_util.h"
#include "support/date_time.h"
#include "test_support/fake_ftp.h"

using namespace engine;
using ftp_tests::TEngine;
using testing_support::TFakeFtp;

namespace {

// Collects only each stored line's Text, in order, so the expectations below compare the visible
// transcript and ignore whatever else a line carries.
std::vector<std::string> Texts(const TMFtpMessenger& m) {
  std::vector<std::string> out;
  for (const auto& line : m.Lines()) out.push_back(line.Text);
  return out;
}

// All cases share one messenger and run in table order, so a case can depend on the one before it:
// the second identical "Disconnected" status adds nothing, while the first adds a line.
TEST(FtpMessenger, ClassicLinesFromInfosAndErrors) {
  support::TEventLoop loop;
  TMFtp ftp(loop);
  TMFtpMessenger m;
  struct Case {
    const char* name;
    std::string server;
    int info;  // -1: an error
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"command", "", 4, "USER joe\r\n", {"SENT:       USER joe"}},
      {"multi-line reply", "", 3, "220-Hello\r\n220 Ready\r\n", {"            220-Hello220 Ready"}},
      {"connected",
       "srv",
       0,
       "10.0.0.5",
       {"STATUS:     Connected to srv(ip: 10.0.0.5), waiting for welcome message"}},
      {"connected by address",
       "10.0.0.5",
       0,
       "10.0.0.5",
       {"STATUS:     Connected to 10.0.0.5, waiting for welcome message"}},
      {"status after connected", "", 1, "Disconnected", {"STATUS:     Disconnected"}},
      {"status when nothing was connected", "", 1, "Disconnected", {}},
      {"logged in", "", 11, "Logged in", {"STATUS:     Login successful"}},
      {"can resume",
       "",
       6,
       "This site can resume broken downloads/uploads",
       {"STATUS:     This site can resume broken downloads/uploads"}},
      {"progress is not conversation", "", 7, "50%", {}},
      {"error", "", -1, "Connection Refused", {"ERROR:      Connection Refused"}},
      {"an error without text shows nothing", "", -1, "", {}},
  };
  // Only the lines this case added are compared, found by slicing from the count taken before it
  // ran, so earlier cases' lines never leak into an expectation.
  for (const auto& c : cases) {
    const size_t before = m.Lines().size();
    // The server name is set before each call; "connected" shows the name with the address in
    // parentheses when they differ, and only the address when they match.
    ftp.SetServer(c.server);
    // A negative info value routes the text through HandleError with a fixed code; only the text
    // decides the expected "ERROR:" line.
    if (c.info >= 0)
      m.HandleInfo(ftp, static_cast<FtpInfo>(c.info), c.text);
    else
      m.HandleError(ftp, FtpError::errRefused, c.text);
    const std::vector<std::string> all = Texts(m);
    // Lines() is sized in size_t; the cast is for iterator arithmetic when slicing off the lines
    // that existed before the case.
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.lines)
        << c.name;
  }
}

// Trace for PWD: OnMessageShow is asked first with the info and an empty text ("info 4 ''"), then
// again with info 0 and the formatted line. A veto at the first ask ends it for NOOP. Errors
// follow the same two-step pattern, and OnErrorShow, leaving show untouched, still lets the line
// through.
TEST(FtpMessenger, TheHostVetoesAndHearsEachLineOnce) {
  support::TEventLoop loop;
  TMFtp ftp(loop);
  TMFtpMessenger m;
  std::vector<std::string> calls;
  bool allow = true;
  // Captures allow by reference, so the value read is the one current at each call, not at
  // assignment.
  m.OnMessageShow = [&](FtpInfo info, bool& show, const std::string& text) {
    calls.push_back("info " + std::to_string(static_cast<int>(info)) + " '" + text + "'");
    show = allow;
  };
  m.OnErrorShow = [&](FtpError error, bool&, const std::string& text) {
    calls.push_back("error " + std::to_string(static_cast<int>(error)) + " '" + text + "'");
  };
  m.HandleInfo(ftp, FtpInfo::infoCommand, "PWD\r\n");
  // Turning the veto on after PWD shows it working on the first ask: NOOP gets one call and never
  // reaches the second call or the transcript.
  allow = false;
  m.HandleInfo(ftp, FtpInfo::infoCommand, "NOOP\r\n");
  m.HandleError(ftp, FtpError::errLogin, "");  // asked, but an empty text adds no line
  m.HandleError(ftp, FtpError::errLogin, "530 Login incorrect.");
  EXPECT_EQ(calls, (std::vector<std::string>{"info 4 ''", "info 0 'SENT:       PWD'", "info 4 ''",
                                             "error 26 ''", "error 26 ''",
                                             "error 0 'ERROR:      530 Login incorrect.'"}));
  EXPECT_EQ(Texts(m),
            (std::vector<std::string>{"SENT:       PWD", "ERROR:      530 Login incorrect."}));
}

TEST(FtpMessenger, KeepsTheLast300LinesAndOtherStylesKeepLineBreaks) {
  TMFtpMessenger m;
  for (int i = 1; i <= 301; ++i) m.AddLine("line " + std::to_string(i), TMessengerKind::Status);
  ASSERT_EQ(m.Lines().size(), 300u);
  EXPECT_EQ(m.Lines().front().Text, "STATUS:     line 2");
  m.AddLine("   \r\n", TMessengerKind::Sent);  // blank: nothing
  EXPECT_EQ(m.Lines().back().Text, "STATUS:     line 301");

  TMFtpMessenger plain;
  // Unlike the default style, which joined the CRLF-separated reply into one indented line,
  // msgMFtp drops the prefix and keeps each reply line separate.
  plain.Style = TMessengerStyle::msgMFtp;
  plain.AddLine("220-Hello\r\n220 Ready\r\n", TMessengerKind::Reply);
  EXPECT_EQ(Texts(plain), (std::vector<std::string>{"220-Hello", "220 Ready"}));

  // The clock is fixed so the timestamp is predictable; it is read when AddLine runs, which is why
  // restoring the real clock before the check is harmless.
  support::SetNowForTesting(support::TDateTime{2026, 3, 4, 5, 6, 7, 0});
  TMFtpMessenger timed;
  timed.Style = TMessengerStyle::msgMFtpTime;
  timed.AddLine("USER joe\r\n", TMessengerKind::Sent);
  support::SetNowForTesting(std::nullopt);
  EXPECT_EQ(Texts(timed), (std::vector<std::string>{"[2026-03-04 05:06:07] USER joe"}));
}

TEST(FtpMessenger, ABoundEngineShowsItsLoginAndUnbindsCleanly) {
  TFakeFtp server(ftp_tests::LoginScript());
  ASSERT_TRUE(server.Started());
  std::vector<std::string> lines;
  {
    TEngine e(server.Port());
    TMFtpMessenger m;
    // Binding to the engine's TMFtp makes its info and error events arrive as transcript lines
    // without calling HandleInfo directly.
    m.SetClient(&e.ftp);
    ASSERT_TRUE(e.Login());
    lines = Texts(m);
  }  // the messenger goes first: the engine must not call it afterwards
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "STATUS:     Connected to 127.0.0.1, waiting for welcome message");
  EXPECT_EQ(lines[1], "            220 fake ready");
  EXPECT_EQ(lines[2], "SENT:       USER anna");
  // The password line is searched for anywhere rather than at a fixed index, since other lines may
  // come between; the expected text shows it masked with asterisks.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SENT:       PASS ***************"), lines.end());
  EXPECT_EQ(lines.back(), "STATUS:     Login successful");

  // A second server and engine show that binding and then destroying a messenger before any
  // traffic leaves the engine able to log in.
  TFakeFtp again(ftp_tests::LoginScript());
  TEngine e(again.Port());
  {
    TMFtpMessenger m;
    m.SetClient(&e.ftp);
  }
  EXPECT_TRUE(e.Login());  // no listener left behind for the destroyed messenger
}

}  // namespace
