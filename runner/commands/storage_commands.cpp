// Commands for registry values, INI files and text files.
#include <algorithm>

#include "runner/commands/command_families.h"
#include "runner/commands/storage_family.h"
#include "support/text.h"

namespace runner_commands {

void RunStorageCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                       const std::string& statement) {
  const std::string argument = support::Trim(
      std::string_view(statement).substr(std::min(row.text.size(), statement.size())));
  if (RunRegistryStatement(runner, row.keyword, argument)) return;
  if (RunIniStatement(runner, row.keyword, argument)) return;
  if (RunTextFileStatement(runner, row.keyword, argument)) return;
  // EDITTEXT and EDITFILE wait for the editor window of a later version.
  StatementNotAvailable(runner, row);
}

}  // namespace runner_commands
