// corvane-listing as users run it: listing lines on standard input, one result line each.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

using testing_support::TTempDir;

namespace {

struct TRun {
  int ExitCode = -1;
  std::string Output;
};

TRun RunTool(const std::vector<std::string>& args, const std::string& input) {
  TTempDir temp;
  const std::string in = temp.WriteFile("in.txt", input);
  const std::string out = temp.Str() + "/out.txt";
  const char* bin = std::getenv("CORVANE_BIN");
  const std::string tool = std::string(bin ? bin : "build/bin") + "/corvane-listing";
  std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  TRun run;
  const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(rc, 0) << "cannot start " << tool;
  if (rc != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Output = TTempDir::ReadFile(out);
  return run;
}

}  // namespace

TEST(ListingTool, EveryLineEndAndEveryField) {
  const TRun run = RunTool(
      {"--today", "2025-06-15"},
      "-rw-r--r--    1 1001     1001         2048 Jun 11 14:00 file two.bin\r\n"
      "total 8\n"
      "03-12-99  02:05PM                 1,234 a.txt\r"
      "lrwxrwxrwx   1 root root 11 Mar 12 14:05 latest -> latest.tar.gz\n"
      "\n"
      "-rw-r--r-- 1 a b - Jan  1  2020 tab\there\\x");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output,
            "ok\tfile two.bin\t0\t2048\t2025-06-11 14:00:00\t-rw-r--r--\t\n"
            "no\n"
            "ok\ta.txt\t0\t1234\t1999-03-12 14:05:00\t-\t\n"
            "ok\tlatest\t0\t11\t2025-03-12 14:05:00\tlrwxrwxrwx\t-> latest.tar.gz\n"
            "no\n"
            "ok\ttab\\there\\\\x\t0\t\t2020-01-01\t-rw-r--r--\t\n");
}

TEST(ListingTool, ServerTypeByName) {
  const TRun run = RunTool({"--type", "VmsMultinet", "--today", "2025-06-15"},
                           "LONG_NAME.TXT;1\r\n   12  12-MAR-1999 14:05:03  [USER]\r\n");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "no\nok\tLONG_NAME.TXT;1\t0\t12\t1999-03-12 14:05:03\t\t\n");
}

TEST(ListingTool, BadArguments) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--type", "Mac"}, {"--type"}, {"--today", "15.06.2025"}, {"-x"}}) {
    const TRun run = RunTool(args, "total 0\n");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Output, "");
  }
}
