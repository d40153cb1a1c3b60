// Commands for remote and local file operations.
#include <algorithm>

#include "runner/commands/command_families.h"
#include "runner/commands/file_ops_family.h"
#include "support/text.h"

namespace runner_commands {

using support::TKeyword;

void RunFileOpsCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                       const std::string& statement) {
  // These keywords have no blank after them: one separator character is skipped.
  const bool skip = row.keyword == TKeyword::REMOTE_MD || row.keyword == TKeyword::LOCAL_CD ||
                    row.keyword == TKeyword::LOCAL_DELETE || row.keyword == TKeyword::LOCAL_RENAME;
  const size_t start = std::min(row.text.size() + (skip ? 1 : 0), statement.size());
  const std::string argument = support::Trim(std::string_view(statement).substr(start));
  if (RunLocalFileStatement(runner, row.keyword, argument)) return;
  // The REMOTE-... statements, CHMOD and REMOTE-EXISTS( come with the connection commands.
  StatementNotAvailable(runner, row);
}

}  // namespace runner_commands
