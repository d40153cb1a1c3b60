/*
 * TCommandLine::Parse takes the first argument after the program name as the script path, whatever
 * it looks like, and keeps it as the first parameter. Later arguments that match a switch in full,
 * ignoring case, set flags and leave the parameter list, while unknown slash words stay in it.
 * History file names replace only the last extension of the file name, or append when there is
 * none.
 */
#include "runner/core/command_line.h"

#include <gtest/gtest.h>

#include "runner/core/history_files.h"

using namespace runner;

TEST(CommandLine, SwitchesAndParameters) {
  const char* argv[] = {"corvane", "job.ftp", "a", "/MIN", "b", "/hide", "/SaveHistory", "/other"};
  const TCommandLine cl = TCommandLine::Parse(8, argv);
  EXPECT_EQ(cl.ScriptPath(), "job.ftp");
  EXPECT_EQ(cl.CommandLineFlags, kSwitchHide | kSwitchMin | kSwitchSaveHistory);
  EXPECT_EQ(cl.Parameters(), (std::vector<std::string>{"job.ftp", "a", "b", "/other"}));
}

TEST(CommandLine, ASwitchInFirstPlaceIsTheScriptPath) {
  const char* argv[] = {"corvane", "/hide", "job.ftp"};
  const TCommandLine cl = TCommandLine::Parse(3, argv);
  EXPECT_EQ(cl.ScriptPath(), "/hide");
  EXPECT_EQ(cl.CommandLineFlags, 0u);
  EXPECT_EQ(cl.Parameters(), (std::vector<std::string>{"/hide", "job.ftp"}));
}

TEST(CommandLine, ReadSwitchNeedsTheWholeArgument) {
  EXPECT_EQ(ReadSwitch("/Hide"), 1);
  EXPECT_EQ(ReadSwitch("/min"), 2);
  EXPECT_EQ(ReadSwitch("/savehistory"), 3);
  // ReadSwitch returns a switch's number only for an exact match; a longer word or a leading space
  // gives 0.
  EXPECT_EQ(ReadSwitch("/hidden"), 0);
  EXPECT_EQ(ReadSwitch(" /hide"), 0);
}

TEST(HistoryFiles, NamesFollowTheScript) {
  struct Case {
    const char* script;
    const char* log;
    const char* old;
  } cases[] = {
      {"/jobs/nightly.ftp", "/jobs/nightly.History.txt", "/jobs/nightly.History.old"},
      {"job", "job.History.txt", "job.History.old"},
      {"/a.b/job", "/a.b/job.History.txt", "/a.b/job.History.old"},
      {"x.tar.ftp", "x.tar.History.txt", "x.tar.History.old"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HistoryFileName(c.script), c.log);
    EXPECT_EQ(OldHistoryFileName(c.script), c.old);
  }
  EXPECT_EQ(FileNamePart("/jobs/nightly.ftp"), "nightly.ftp");
}
