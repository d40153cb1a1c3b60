/*
 * Runs TScriptOltavo end to end on a small script in a temporary folder, using a console front end
 * that writes to temporary files and an event loop that drives the run. TRun builds the runner
 * from a command line made of the program name, the script path and extra arguments. FormCreate
 * starts the run, and the loop is then pumped until Finished or a 20-second limit. The tests check
 * the variables set at start, the mapping from ExitCode to the process exit code, cancellation,
 * and failure from an unwritable history file or a missing script.
 */
#include "runner/core/script_oltavo.h"

#include <gtest/gtest.h>

#include "runner/ui/console_front_end.h"
#include "support/date_time.h"
#include "test_support/temp_dir.h"

using namespace runner;
using testing_support::TTempDir;

namespace {

// Members are built in declaration order, so dir, loop and both files exist before ui uses them;
// runner is made in the constructor, after the script file has been written.
struct TRun {
  TTempDir dir;
  support::TEventLoop loop;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  runner_ui::TConsoleFrontEnd ui{out, err};
  std::unique_ptr<TScriptOltavo> runner;

  // The default script logs one line. argv points into path and args, which both outlive the Parse
  // call.
  explicit TRun(const std::vector<std::string>& args, const std::string& script = "LOG x\r\n") {
    const std::string path = dir.WriteFile("job.ftp", script);
    std::vector<const char*> argv{"corvane", path.c_str()};
    for (const auto& a : args) argv.push_back(a.c_str());
    runner = std::make_unique<TScriptOltavo>(
        loop, ui, TCommandLine::Parse(static_cast<int>(argv.size()), argv.data()), "1.2.3");
  }
  // Files from tmpfile are deleted when they are closed.
  ~TRun() {
    std::fclose(out);
    std::fclose(err);
  }
  // Fails at once if FormCreate refuses to start, and fails if the run is still going after 20
  // seconds.
  void RunToEnd() {
    ASSERT_TRUE(runner->FormCreate());
    loop.RunUntil([&] { return runner->Finished(); },
                  support::Clock::now() + std::chrono::seconds(20));
    ASSERT_TRUE(runner->Finished());
  }
};

}  // namespace

// The fixed clock makes Today and the history header known, and 2027-01-01 falls in week 1; the
// clock is reset right after the run. /min is taken as an option, so a and b become Param1 and
// Param2, with Param0 the script path and ParamCount 3.
TEST(ScriptOltavo, RunSetsSystemVariablesAndParameters) {
  support::SetNowForTesting(support::TDateTime{2027, 1, 1, 8, 0, 0, 0});
  TRun run({"a", "/min", "b"});
  run.RunToEnd();
  support::SetNowForTesting(std::nullopt);
  TVariableStore& v = run.runner->Vars();
  EXPECT_EQ(v.GetVar("Param0"), run.dir.Str() + "/job.ftp");
  EXPECT_EQ(v.GetVar("Param1"), "a");
  EXPECT_EQ(v.GetVar("Param2"), "b");
  EXPECT_EQ(v.GetVar("ParamCount"), "3");
  EXPECT_EQ(v.GetVar("Today"), "2027-01-01");
  EXPECT_EQ(v.GetVar("WeekNumber"), "1");
  EXPECT_EQ(v.GetVar("LogFilename"), run.dir.Str() + "/job.History.txt");
  EXPECT_EQ(v.GetVar("OldLogFilename"), run.dir.Str() + "/job.History.old");
  EXPECT_EQ(v.GetVar("NewLine"), "");  // a lone CR, trimmed on reading
  EXPECT_EQ(v.Entries().size() > 0, true);
  EXPECT_EQ(v.ValueOf("NUMREMOTEFILES"), "0");
  EXPECT_EQ(v.GetVar("REMOTENUMBER"), "0");
  EXPECT_EQ(v.GetVar("QuindleDir"), run.dir.Str() + "/home");
  EXPECT_EQ(v.GetVar("ScriptDir"), run.dir.Str() + "/home/Scripts");
  EXPECT_EQ(run.runner->ProcessExitCode(), 0);
  const std::string log = TTempDir::ReadFile(run.dir.Str() + "/job.History.txt");
  EXPECT_NE(log.find("**** 2027-01-01: Start script job.ftp ** (V:1.2.3) **"), std::string::npos);
}

// An unset or empty ExitCode follows the failed flag (1 or 0). A whole number, even with blanks
// around it, gives itself. Other text gives 0, and a whole number outside 0..255 gives 255.
TEST(ScriptOltavo, ExitCodeRules) {
  struct Case {
    const char* value;
    bool failed;
    int code;
  } cases[] = {
      {nullptr, false, 0}, {nullptr, true, 1}, {"", true, 1},      {"5", false, 5},
      {" 7 ", true, 7},    {"abc", true, 0},   {"3x", false, 0},  {"0", true, 0},
      {"256", false, 255}, {"-1", false, 255}, {"255", false, 255},
      // Beyond 64 bits, still a whole number outside 0..255.
      {"99999999999999999999", false, 255}, {"-99999999999999999999", true, 255},
  };
  for (const auto& c : cases) {
    TRun run({});
    if (c.value != nullptr) run.runner->Vars().SetVar("ExitCode", c.value);
    EXPECT_EQ(run.runner->ReadExitCode(c.failed), c.code)
        << (c.value ? c.value : "(unset)") << " failed=" << c.failed;
  }
}

// NUMVARIABLE ExitCode holds its value in the math evaluator; the exit code reads it there.
TEST(ScriptOltavo, NumericExitCode) {
  // A numeric ExitCode is read from the evaluator, and it decides the code even though the run is
  // marked as failed. Whole values in range give themselves, values outside give 255, and a
  // fraction such as 7.5 gives 0.
  struct Case {
    double value;
    int code;
  } cases[] = {{7, 7}, {0, 0}, {255, 255}, {256, 255}, {-3, 255}, {1e20, 255}, {7.5, 0}};
  for (const auto& c : cases) {
    TRun run({});
    std::string error;
    ASSERT_TRUE(run.runner->Vars().SetNumVar("ExitCode", c.value, error)) << error;
    EXPECT_EQ(run.runner->ReadExitCode(true), c.code) << c.value;
  }
}

// SetEnding acts as a termination signal: the next PumpMessages cancels the run even though
// CONFIRMCANCEL asks for confirmation, and the run fails with exit code 1.
TEST(ScriptOltavo, SignalCancelsWithoutAskingAndFails) {
  TRun run({});
  ASSERT_TRUE(run.runner->FormCreate());
  run.runner->Vars().SetVar("CONFIRMCANCEL", "TRUE");
  run.loop.SetEnding();
  EXPECT_TRUE(run.runner->PumpMessages());
  EXPECT_TRUE(run.runner->Finished());
  EXPECT_TRUE(run.runner->CancelRequested());
  EXPECT_EQ(run.runner->ProcessExitCode(), 1);
}

// A wait longer than the clock can count must not overflow into a deadline already past: it
// lasts until the run is cancelled.
TEST(ScriptOltavo, WaitTooLongForTheClockLastsUntilCancelled) {
  // Both counts are beyond what the clock can add. The timer set to 300 ends the loop, which must
  // cancel the wait, so LOG never is not reached and the exit code is 1.
  for (const char* seconds : {"10000000000", "9223372036854775807"}) {
    TRun run({}, std::string("LOG waiting\r\nWAITSECONDS ") + seconds + "\r\nLOG never\r\n");
    support::TTimer cancel(run.loop, 300, [&] { run.loop.SetEnding(); });
    run.RunToEnd();
    EXPECT_EQ(run.runner->ProcessExitCode(), 1) << seconds;
    const std::string history = TTempDir::ReadFile(run.dir.Str() + "/job.History.txt");
    EXPECT_NE(history.find("waiting"), std::string::npos) << seconds;
    EXPECT_EQ(history.find("never"), std::string::npos) << seconds;
  }
}

// The first click asks for confirmation and the console front end answers no, so the run goes on.
// With CONFIRMCANCEL cleared, the second click ends the run, and the exit code comes from
// ExitCode=4.
TEST(ScriptOltavo, ConfirmedCancelAnsweredNoGoesOn) {
  TRun run({});
  ASSERT_TRUE(run.runner->FormCreate());
  run.runner->Vars().SetVar("CONFIRMCANCEL", "true");
  run.runner->Button1Click();  // the console answers no
  EXPECT_FALSE(run.runner->Finished());
  EXPECT_FALSE(run.runner->CancelRequested());
  run.runner->Vars().SetVar("ExitCode", "4");
  run.runner->Vars().SetVar("CONFIRMCANCEL", "");
  run.runner->Button1Click();
  EXPECT_TRUE(run.runner->Finished());
  EXPECT_EQ(run.runner->ProcessExitCode(), 4);
}

TEST(ScriptOltavo, UnwritableHistoryFileFailsTheRun) {
  TRun run({});
  // Both history names are folders that cannot be removed or replaced: the log cannot be
  // written (root ignores file modes, so modes would not do).
  run.dir.WriteFile("job.History.txt/keep", "x");
  run.dir.WriteFile("job.History.old/keep", "x");
  run.RunToEnd();
  EXPECT_EQ(run.runner->ProcessExitCode(), 1);
  // The error stream is flushed and rewound so its text can be read back; it must name the history
  // file.
  std::fflush(run.err);
  std::rewind(run.err);
  char buf[512] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, run.err);
  EXPECT_NE(std::string(buf, n).find("job.History.txt"), std::string::npos);
}

// A missing script makes FormCreate return false and finish at once with kExitScriptUnreadable;
// the TRun only supplies the loop and the front end.
TEST(ScriptOltavo, UnreadableScriptEndsBeforeTheRun) {
  TRun run({});
  const std::string path = run.dir.Str() + "/missing.ftp";
  const char* argv[] = {"corvane", path.c_str()};
  TScriptOltavo r(run.loop, run.ui, TCommandLine::Parse(2, argv), "1");
  EXPECT_FALSE(r.FormCreate());
  EXPECT_TRUE(r.Finished());
  EXPECT_EQ(r.ProcessExitCode(), kExitScriptUnreadable);
}
