// Commands for dial-up, programs, event log and server-to-server copies.
#include <algorithm>

#include "runner/commands/command_families.h"
#include "runner/commands/system_family.h"
#include "support/text.h"

namespace runner_commands {

using support::TKeyword;

namespace {

// Keywords written without a trailing blank or "=" skip one separator character, whatever it
// is, so RECVHOST=ftp2 and RECVHOST ftp2 mean the same.
bool SkipsSeparator(TKeyword k) {
  return k == TKeyword::RECVHOST || k == TKeyword::RECVUSER || k == TKeyword::RECVPASSWORD ||
         k == TKeyword::RECVPORT || k == TKeyword::RECVREMOTEPATH ||
         k == TKeyword::SENDSERVERTOSERVER || k == TKeyword::HANGUP;
}

}  // namespace

void RunSystemCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                      const std::string& statement) {
  const size_t start =
      std::min(row.text.size() + (SkipsSeparator(row.keyword) ? 1 : 0), statement.size());
  const std::string argument = support::Trim(std::string_view(statement).substr(start));
  if (RunExecStatement(runner, row.keyword, argument)) return;
  if (RunEventLogStatement(runner, row.keyword, argument)) return;
  if (RunDialStatement(runner, row.keyword, argument)) return;
  if (RunSystemSetting(runner, row.keyword, argument)) return;
  // REMOTE-EXEC and SENDSERVERTOSERVER come with the connection commands.
  StatementNotAvailable(runner, row);
}

}  // namespace runner_commands
