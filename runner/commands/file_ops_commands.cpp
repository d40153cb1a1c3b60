// Commands for remote and local file operations.
#include "runner/commands/command_families.h"

namespace runner_commands {

void RunFileOpsCommand(runner::TScriptOltavo&, const support::TKeywordRow&, const std::string&) {
  // Recognised and echoed; carried out in a later version.
}

}  // namespace runner_commands
