#pragma once
// Test helper: runs a program (no shell), waits for it, and returns its exit code and what it
// wrote. Used to test the corvane executable the way users and cron start it.
#include <string>
#include <vector>

namespace testing_support {

struct TProgramResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out, err;
};

// `args[0]` is the program path. Runs in `cwd` without a display; `stdinText` is fed to
// standard input.
TProgramResult RunProgram(const std::vector<std::string>& args, const std::string& cwd,
                          const std::string& stdinText = "");
// Starts a program in `cwd` with its output into `outFile` and returns its pid (no shell).
int StartProgram(const std::vector<std::string>& args, const std::string& cwd, const std::string& outFile);
// Starts one of the test servers in tests/ that listen on a free loopback port and write it,
// renamed into place whole, to `portFile` (output into `outFile`). Waits up to 10 s for the
// port; on failure returns 0 with `error` set and no process left (`pid` is -1).
int StartListeningProgram(const std::vector<std::string>& args, const std::string& cwd,
                          const std::string& portFile, const std::string& outFile, int& pid,
                          std::string& error);
// Waits up to `seconds` for the pid; its exit code, -1 when killed by a signal, or -2 when it
// did not end in time (it is then killed).
int WaitProgram(int pid, int seconds);

// The path of a program built into the bin folder: CORVANE_BIN (set by ctest), else the folder
// of the running test executable, which the build puts beside the programs.
std::string BuiltProgram(const std::string& name);

}  // namespace testing_support
