// The oltavo program's command line, run as a user or a packaging script would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <string>

namespace {

std::string RunOltavo(const std::string& args, int& status) {
  const std::string command = std::string(std::getenv("CORVANE_BIN")) + "/oltavo " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  status = ::pclose(pipe);
  return out;
}

TEST(OltavoCommandLine, VersionNeedsNoDisplay) {
  int status = 0;
  const std::string out = RunOltavo("--version", status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(out.rfind("oltavo ", 0), 0u) << out;
}

}  // namespace
