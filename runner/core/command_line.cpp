#include "runner/core/command_line.h"

#include "support/text.h"

namespace runner {

int ReadSwitch(const std::string& arg) {
  const std::string lower = support::LowerCase(arg);
  if (lower == "/hide") return 1;
  if (lower == "/min") return 2;
  if (lower == "/savehistory") return 3;
  return 0;
}

TCommandLine TCommandLine::Parse(int argc, const char* const* argv) {
  TCommandLine cl;
  for (int i = 1; i < argc; ++i) cl.args.emplace_back(argv[i]);
  // The script path is taken whatever it holds, so a switch there is no switch.
  for (size_t i = 1; i < cl.args.size(); ++i) {
    switch (ReadSwitch(cl.args[i])) {
      case 1: cl.CommandLineFlags |= kSwitchHide; break;
      case 2: cl.CommandLineFlags |= kSwitchMin; break;
      case 3: cl.CommandLineFlags |= kSwitchSaveHistory; break;
      default: break;
    }
  }
  return cl;
}

std::vector<std::string> TCommandLine::Parameters() const {
  std::vector<std::string> params;
  for (size_t i = 0; i < args.size(); ++i)
    if (i == 0 || ReadSwitch(args[i]) == 0) params.push_back(args[i]);
  return params;
}

}  // namespace runner
