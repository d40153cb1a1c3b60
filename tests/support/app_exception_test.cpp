/*
 * Checks TAppException, which appends error reports to a log file and passes the message to
 * OnShow. The fixture fixes the clock so the timestamps are known, and resets it afterwards. Each
 * entry is an optional "User:" line, the time, the message and a blank line, all ending in CRLF.
 * ErrorLog is trimmed, and a name of only blanks means no log. A failed write comes back as a
 * failed status rather than an exception.
 */
#include "support/app_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/date_time.h"
#include "test_support/temp_dir.h"

using namespace support;
using testing_support::TTempDir;

namespace {

class AppException : public ::testing::Test {
 protected:
  // SetNowForTesting overrides the clock that the timestamps use. TearDown clears it so later
  // tests see real time.
  void SetUp() override { SetNowForTesting(TDateTime{2024, 5, 6, 7, 8, 9, 0}); }
  void TearDown() override { SetNowForTesting(std::nullopt); }
  TTempDir temp;
};

TEST_F(AppException, LogsEntriesAndShowsWhenAsked) {
  TAppException handler;
  std::vector<std::string> shown;
  handler.OnShow = [&](const std::string& m) { shown.push_back(m); };
  // The blanks around the path are trimmed before the file is opened.
  handler.ErrorLog = " " + temp.Str() + "/errors.log ";
  handler.UserName = "alice";
  ASSERT_TRUE(handler.ReportError(std::runtime_error("boom")).Ok());
  handler.UserName = "";
  // With ShowExcep off, OnShow is not called, so only "boom" appears in `shown`.
  handler.ShowExcep = false;
  ASSERT_TRUE(handler.ReportError("second").Ok());
  EXPECT_EQ(TTempDir::ReadFile(temp.Str() + "/errors.log"),
            "User: alice\r\n2024-05-06 07:08:09\r\nboom\r\n\r\n"
            "2024-05-06 07:08:09\r\nsecond\r\n\r\n");
  EXPECT_EQ(shown, std::vector<std::string>{"boom"});
}

TEST_F(AppException, SilentHandlerNeitherLogsNorShows) {
  TAppException handler;  // as the runner sets it up: no log, not shown
  handler.ShowExcep = false;
  bool shown = false;
  handler.OnShow = [&](const std::string&) { shown = true; };
  handler.ErrorLog = "   ";
  EXPECT_TRUE(handler.ReportError("quiet").Ok());
  EXPECT_FALSE(shown);
}

TEST_F(AppException, UnwritableLogIsReportedNotThrown) {
  TAppException handler;
  handler.ShowExcep = false;
  handler.ErrorLog = temp.Str() + "/no/such/folder/errors.log";
  EXPECT_FALSE(handler.ReportError("lost").Ok());
}

}  // namespace
