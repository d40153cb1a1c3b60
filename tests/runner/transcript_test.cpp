/*
 * Checks TTranscript, which writes each transcript line to a log file and to a front end's screen.
 * TRecordingFrontEnd stands in for the user interface and records every line, clear, status and
 * error it receives. The fixture points the transcript at a temporary log file before each test.
 * Ordinary lines get a blank-padded "|" prefix in the file and end with CRLF. Engine messages and
 * engine lines take their own paths, and skip flags suppress single kinds. The screen keeps a
 * bounded history, while the file keeps every line.
 */
#include "runner/core/transcript.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "runner/core/runner_error.h"
#include "runner/ui/front_end.h"
#include "test_support/temp_dir.h"

using namespace runner;
using testing_support::TTempDir;

namespace {

// HasWindow is false and Confirm always says no, so nothing in these tests waits for a user.
class TRecordingFrontEnd : public runner_ui::IFrontEnd {
 public:
  bool HasWindow() const override { return false; }
  void TranscriptLine(const std::string& line) override { lines.push_back(line); }
  void TranscriptCleared() override { ++clears; }
  void SetStatus(const std::string& text) override { status = text; }
  void ShowStartError(const std::string& message) override { errors.push_back(message); }
  void Beep(int, int) override {}
  bool Confirm(const std::string&) override { return false; }
  std::vector<std::string> lines, errors;
  std::string status;
  int clears = 0;
};

class TranscriptTest : public testing::Test {
 protected:
  // Members are built in the order they are declared: ui comes before t, so the pointer given to t
  // refers to a built object, and log uses dir. The constructor body runs after all of them, so
  // log is ready here.
  TranscriptTest() { t.SetLogFileName(log); }
  TTempDir dir;
  TRecordingFrontEnd ui;
  TTranscript t{&ui};
  const std::string log = dir.Str() + "/job.History.txt";
};

}  // namespace

TEST_F(TranscriptTest, LineFormatInFileAndOnScreen) {
  // Leading and trailing blanks are trimmed. An empty line is still written with its prefix.
  t.WriteTranscript(TranscriptKind::trCommand, "   leading blanks  ");
  t.WriteTranscript(TranscriptKind::trAlways, "");
  EXPECT_EQ(TTempDir::ReadFile(log), "            |leading blanks\r\n            |\r\n");
  ASSERT_EQ(ui.lines.size(), 2u);
  EXPECT_EQ(ui.lines[0], "            |leading blanks");
}

TEST_F(TranscriptTest, SkipFlagsSuppressTheirKindEverywhere) {
  // With these two flags, trExecution and trResult lines reach neither the file nor the screen.
  // Lines written through Log still appear.
  t.SetSkipExecutionLog();
  t.SetSkipResultLog();
  t.WriteTranscript(TranscriptKind::trExecution, "banner");
  t.WriteTranscript(TranscriptKind::trResult, "engine event");
  t.WriteTranscript(TranscriptKind::trCommand, "echo");
  t.Log("always");
  EXPECT_EQ(TTempDir::ReadFile(log), "            |echo\r\n            |always\r\n");
  EXPECT_EQ(ui.lines.size(), 2u);
  t.SetSkipCommandLog();
  t.WriteTranscript(TranscriptKind::trCommand, "gone");
  EXPECT_EQ(ui.lines.size(), 2u);
}

TEST_F(TranscriptTest, SkipLoggingDeletesTheFileAndKeepsTheScreen) {
  t.Log("before");
  // The file written so far is deleted, but the screen still gets both lines.
  t.SkipLoggingFromNowOn();
  t.Log("after");
  EXPECT_FALSE(std::filesystem::exists(log));
  EXPECT_EQ(ui.lines.size(), 2u);
}

TEST_F(TranscriptTest, EngineMessagesGoToTheFileOnly) {
  // A trCommand message is trimmed and written without a prefix, a trResult message gets the
  // prefix, and an empty one is dropped. None of them reaches the screen.
  t.WriteEngineMessage(TranscriptKind::trCommand, " SENT: USER anonymous ");
  t.WriteEngineMessage(TranscriptKind::trResult, "220 ready");
  t.WriteEngineMessage(TranscriptKind::trResult, "");
  EXPECT_EQ(TTempDir::ReadFile(log), "SENT: USER anonymous\r\n            |220 ready\r\n");
  EXPECT_TRUE(ui.lines.empty());
}

TEST_F(TranscriptTest, EngineLinesGoToBothUnlessTheirKindIsSkipped) {
  // The text is written as given. A line of only blanks is dropped, and the result skip flag holds
  // for both the file and the screen.
  t.WriteEngineLine(TranscriptKind::trCommand, "SENT:       USER anonymous");
  t.WriteEngineLine(TranscriptKind::trResult, "   ");
  t.SetSkipResultLog();
  t.WriteEngineLine(TranscriptKind::trResult, "ERROR:      hidden");
  EXPECT_EQ(TTempDir::ReadFile(log), "SENT:       USER anonymous\r\n");
  ASSERT_EQ(ui.lines.size(), 1u);
  EXPECT_EQ(ui.lines[0], "SENT:       USER anonymous");
}

TEST_F(TranscriptTest, ScreenKeepsTheLast400LinesAndTheFileAll) {
  // Of 1000 lines the screen keeps the last 400, so the first line kept is number 600.
  for (int i = 0; i < 1000; ++i) t.Log("line " + std::to_string(i));
  ASSERT_EQ(t.Screen().Lines().size(), 400u);
  EXPECT_EQ(t.Screen().Lines().front(), "            |line 600");
  const std::string file = TTempDir::ReadFile(log);
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1000);
  // Clearing tells the front end once and leaves the file untouched.
  t.ClearScreen();
  EXPECT_TRUE(t.Screen().Lines().empty());
  EXPECT_EQ(ui.clears, 1);
  EXPECT_EQ(TTempDir::ReadFile(log), file);  // CLEARLOG leaves the file alone
}

TEST(Transcript, UnwritableLogRaisesAStatementError) {
  TTempDir dir;
  // No front end is given, and the log path lies in a folder that does not exist, so the first
  // write throws ERunnerError.
  TTranscript t;
  t.SetLogFileName(dir.Str() + "/missing-folder/x.History.txt");
  EXPECT_THROW(t.Log("x"), ERunnerError);
}
