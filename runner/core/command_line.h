#pragma once
// The runner's command line: argument 1 is always the script path, the start switches
// "/hide", "/min" and "/savehistory" (whole argument, any case) may stand anywhere after it,
// and every other argument is a script parameter (parameter 0 is the script path).
// Tests: tests/runner/command_line_test.cpp
#include <optional>
#include <string>
#include <vector>

namespace runner {

enum : unsigned { kSwitchHide = 1, kSwitchMin = 2, kSwitchSaveHistory = 4 };

// 0 = no switch, 1 = "/hide", 2 = "/min", 3 = "/savehistory".
int ReadSwitch(const std::string& arg);

struct TCommandLine {
  std::vector<std::string> args;  // without the program name
  unsigned CommandLineFlags = 0;

  static TCommandLine Parse(int argc, const char* const* argv);
  const std::string& ScriptPath() const { return args.at(0); }
  // The non-switch arguments from argument 1 on (the script path first).
  std::vector<std::string> Parameters() const;
};

// "--help" or "--version" as the only meaning of argument 1, and only while no file of that
// name exists: a script that happens to be called so still runs. The text to print, or
// nullopt when the argument is a script path.
std::optional<std::string> InfoOptionText(const std::string& firstArg, const std::string& version);

}  // namespace runner
