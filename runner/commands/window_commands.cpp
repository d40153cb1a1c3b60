// Commands for the runner window and user interaction.
#include "runner/commands/command_families.h"

namespace runner_commands {

void RunWindowCommand(runner::TScriptOltavo&, const support::TKeywordRow&, const std::string&) {
  // Recognised and echoed; carried out in a later version.
}

}  // namespace runner_commands
