// Commands for tree transfers.
#include "runner/commands/command_families.h"

namespace runner_commands {

void RunTreeCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                    const std::string&) {
  // Recognised and echoed; carried out in a later version.
  StatementNotAvailable(runner, row);
}

}  // namespace runner_commands
