// The corvane executable as cron and CI start it: arguments, history files, exit codes.
#include <gtest/gtest.h>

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

TEST(CorvaneCli, RunWritesBannersAndRotatesHistory) {
  TTempDir dir;
  dir.WriteFile("job.ftp", "LOG first\r\n");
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
