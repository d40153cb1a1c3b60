// The corvane executable as cron and CI start it: arguments, history files, exit codes.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "support/date_time.h"
#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

using testing_support::BuiltProgram;
using testing_support::RunProgram;
using testing_support::TTempDir;

namespace {

const std::string kBanner = R"(            \|\*\*\*\* (\d{4}-\d\d-\d\d): Start script job\.ftp \*\* \(V:[0-9.]+\) \*\*)";

std::string ThisYear() { return std::to_string(support::NowLocal().Year); }

}  // namespace

TEST(CorvaneCli, WithoutArgumentsExitsZeroSilently) {
  TTempDir dir;
  const auto r = RunProgram({BuiltProgram("corvane")}, dir.Str());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

// --help and --version answer only while no file of that name exists: a script called so runs.
TEST(CorvaneCli, HelpAndVersionGiveWayToAScriptOfThatName) {
  struct Case {
    const char* arg;
    bool scriptExists;
    const char* outStart;
  } cases[] = {
      {"--help", false, "usage: corvane SCRIPT"},
      {"--version", false, "corvane "},
      {"--help", true, "            |**** "},
      {"--version", true, "            |**** "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arg) + (c.scriptExists ? " as a script" : ""));
    TTempDir dir;
    if (c.scriptExists) dir.WriteFile(c.arg, "LOG ran\r\n");
    const auto r = RunProgram({BuiltProgram("corvane"), c.arg}, dir.Str());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("ran\n") != std::string::npos, c.scriptExists) << r.out;
    EXPECT_EQ(std::filesystem::exists(dir.Path() / (std::string(c.arg) + ".History.txt")), c.scriptExists);
  }
}

TEST(CorvaneCli, RunWritesBannersAndRotatesHistory) {
  TTempDir dir;
  dir.WriteFile("job.ftp", "; only a comment\r\n");
  const auto first = RunProgram({BuiltProgram("corvane"), "job.ftp", "a", "b", "/min"}, dir.Str());
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string log = TTempDir::ReadFile(dir.Str() + "/job.History.txt");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex("^" + kBanner + "\r\n")));
  EXPECT_EQ(m[1].str().substr(0, 4), ThisYear());
  const std::string rest = m.suffix();
  EXPECT_TRUE(std::regex_match(
      rest, std::regex(R"(            \|\r\n            \|\r\n            \|\*\*\*\* \d{4}-\d\d-\d\d: End script job\.ftp \*\*\*\*\r\n            \|\r\n)")))
      << rest;
  // The console shows the same lines, without CR.
  EXPECT_NE(first.out.find("Start script job.ftp"), std::string::npos);
  EXPECT_EQ(first.out.find('\r'), std::string::npos);

  const auto second = RunProgram({BuiltProgram("corvane"), "job.ftp"}, dir.Str());
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_EQ(TTempDir::ReadFile(dir.Str() + "/job.History.old"), log);
  EXPECT_TRUE(std::filesystem::exists(dir.Str() + "/job.History.txt"));
}

TEST(CorvaneCli, UnreadableScriptFailsWithoutRunning) {
  TTempDir dir;
  dir.WriteFile("job.ftp", "LOG x\r\n");
  // "/hide" in first place is the script path, which does not exist.
  const auto r = RunProgram({BuiltProgram("corvane"), "/hide", "job.ftp"}, dir.Str());
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("/hide"), std::string::npos);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir.Str() + "/job.History.txt"));
  // A folder is no script either.
  std::filesystem::create_directory(dir.Path() / "folder.ftp");
  const auto f = RunProgram({BuiltProgram("corvane"), "folder.ftp"}, dir.Str());
  EXPECT_NE(f.exitCode, 0);
  EXPECT_NE(f.err.find("folder.ftp"), std::string::npos);
}

TEST(CorvaneCli, SignalCancelsAWaitingRun) {
  for (int sig : {SIGTERM, SIGINT}) {
    TTempDir dir;
    dir.WriteFile("job.ftp", "LOG waiting\nWAITSECONDS 60\nLOG never\n");
    const std::string log = dir.Str() + "/job.History.txt";
    const int pid = testing_support::StartProgram({BuiltProgram("corvane"), "job.ftp"}, dir.Str(),
                                                  dir.Str() + "/out.txt");
    // Wait until the run is inside WAITSECONDS, then cancel it.
    for (int i = 0; i < 600 && TTempDir::ReadFile(log).find("Waiting 60") == std::string::npos; ++i)
      usleep(50000);
    ASSERT_NE(TTempDir::ReadFile(log).find("Waiting 60"), std::string::npos);
    kill(pid, sig);
    EXPECT_EQ(testing_support::WaitProgram(pid, 30), 1) << "signal " << sig;
    const std::string history = TTempDir::ReadFile(log);
    EXPECT_EQ(history.find("never"), std::string::npos);
    EXPECT_EQ(history.find("End script"), std::string::npos);  // a cancelled run has no end banner
  }
}
