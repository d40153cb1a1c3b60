// Commands for dial-up, programs, event log and server-to-server copies: the family's rows, all
// through one entry that hands the statement to its part.
#include "runner/commands/system_family.h"

namespace runner_commands {

using support::TKeyword;

namespace {

void RunParts(const TStatementCall& c) {
  const TKeyword k = c.row.keyword;
  if (RunExecStatement(c.runner, k, c.argument)) return;
  if (RunEventLogStatement(c.runner, k, c.argument)) return;
  if (RunDialStatement(c.runner, k, c.argument)) return;
  if (RunSystemSetting(c.runner, k, c.argument)) return;
  NotAvailable(c);
}

// Keywords written without a trailing blank or "=" skip one separator character.
constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::LOCAL_EXEC, .run = RunParts},
    {.keyword = TKeyword::LOCAL_EXECANDWAIT, .run = RunParts},
    {.keyword = TKeyword::EVENTLOGERROR, .run = RunParts},
    {.keyword = TKeyword::EVENTLOGWARNING, .run = RunParts},
    {.keyword = TKeyword::EVENTLOGINFORMATION, .run = RunParts},
    {.keyword = TKeyword::DIAL, .run = RunParts},
    {.keyword = TKeyword::HANGUP, .run = RunParts, .skipsSeparator = true},
    {.keyword = TKeyword::DIALENTRY_SET, .run = RunParts},
    {.keyword = TKeyword::DIALLOGINUSER_SET, .run = RunParts},
    {.keyword = TKeyword::DIALLOGINPASSWORD_SET, .run = RunParts},
    {.keyword = TKeyword::RECVHOST, .run = RunParts, .skipsSeparator = true},
    {.keyword = TKeyword::RECVUSER, .run = RunParts, .skipsSeparator = true},
    {.keyword = TKeyword::RECVPASSWORD, .run = RunParts, .skipsSeparator = true},
    {.keyword = TKeyword::RECVPORT, .run = RunParts, .skipsSeparator = true},
    {.keyword = TKeyword::RECVREMOTEPATH, .run = RunParts, .skipsSeparator = true},
};

}  // namespace

std::span<const TStatementRow> SystemStatements() { return kRows; }

}  // namespace runner_commands
