// Commands for dial-up, programs, event log and server-to-server copies.
#include "runner/commands/command_families.h"

namespace runner_commands {

void RunSystemCommand(runner::TScriptOltavo&, const support::TKeywordRow&, const std::string&) {
  // Recognised and echoed; carried out in a later version.
}

}  // namespace runner_commands
