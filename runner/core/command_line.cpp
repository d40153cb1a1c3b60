/*
 * Turns the process arguments into a TCommandLine. Parse copies every argument after the program
 * name, then scans the copies from the second one on and ORs in a flag bit for each recognised
 * switch. Parameters returns the same list without the switches and keeps the script path first.
 * InfoOptionText decides whether a first argument of "--help" or "--version" asks for text or
 * names a script.
 */
#include "runner/core/command_line.h"

#include <filesystem>
#include <system_error>

#include "support/text.h"

namespace runner {

// The whole argument is compared after lower-casing, so "/HIDE" counts but "/hide=1" or " /hide"
// does not. The codes returned here are the cases Parse switches on.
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

std::optional<std::string> InfoOptionText(const std::string& firstArg, const std::string& version) {
  if (firstArg != "--help" && firstArg != "--version") return std::nullopt;
  std::error_code error;
  // symlink_status makes a dangling link named "--help" still count as an existing file, so the
  // argument stays a script path. If the status call fails, the name counts as absent and the text
  // is returned.
  if (std::filesystem::exists(std::filesystem::symlink_status(firstArg, error))) return std::nullopt;
  if (firstArg == "--version") return "corvane " + version + "\n";
  return "usage: corvane SCRIPT [PARAMETER]... [/hide] [/min] [/savehistory]\n"
         "Runs the script file SCRIPT: with a window on a desktop, else headless, printing the\n"
         "transcript on standard output. The transcript also goes to SCRIPT's history file\n"
         "(job.ftp: job.History.txt beside it). The switches may stand anywhere after SCRIPT;\n"
         "every other argument is a script parameter (Param1, Param2, ...).\n"
         "Exit code: the script's ExitCode when it set one, else 0 for a normal end, 1 after an\n"
         "error or a cancel, 2 when SCRIPT cannot be read.\n"
         "Home folder: $QUINDLE_HOME, else $XDG_DATA_HOME/quindle, else ~/.local/share/quindle.\n"
         "  --help      this text (only when no file of that name exists)\n"
         "  --version   the version (the same)\n"
         "See corvane(1).\n";
}

std::vector<std::string> TCommandLine::Parameters() const {
  std::vector<std::string> params;
  // Index 0 is kept without testing it, so a script file named "/min" is still the first
  // parameter. For example, {"job.ftp","/min","x"} gives {"job.ftp","x"}.
  for (size_t i = 0; i < args.size(); ++i)
    if (i == 0 || ReadSwitch(args[i]) == 0) params.push_back(args[i]);
  return params;
}

}  // namespace runner
