// Commands for zip archives and encryption.
#include <algorithm>

#include "runner/commands/archive_family.h"
#include "runner/commands/command_families.h"
#include "support/text.h"

namespace runner_commands {

// Takes the trimmed text after the keyword's text as the argument; the min keeps a statement
// shorter than that text from reading past its end. Each module is tried in turn, and the first
// one that claims the keyword runs it.
void RunArchiveCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                       const std::string& statement) {
  const std::string argument = support::Trim(
      std::string_view(statement).substr(std::min(row.text.size(), statement.size())));
  if (RunZipStatement(runner, row.keyword, argument)) return;
  if (RunUnzipStatement(runner, row.keyword, argument)) return;
  if (RunEncryptionStatement(runner, row.keyword, argument)) return;
  StatementNotAvailable(runner, row);
}

}  // namespace runner_commands
