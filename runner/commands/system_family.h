#pragma once
// The parts of the system family, one module each: local programs, the event log, dial-up, and
// the settings statements of dial-up and server-to-server copies. Each returns false for a
// keyword not its own. `argument` is the statement's text after its keyword (and after the
// one separator character the keywords without a trailing blank or "=" skip), trimmed.
#include <span>
#include <string>

#include "runner/commands/statement_table.h"

namespace runner_commands {

// The family's rows (system_commands.cpp).
std::span<const TStatementRow> SystemStatements();

bool RunExecStatement(runner::TScriptOltavo& runner, support::TKeyword keyword,
                      const std::string& argument);
bool RunEventLogStatement(runner::TScriptOltavo& runner, support::TKeyword keyword,
                          const std::string& argument);
bool RunDialStatement(runner::TScriptOltavo& runner, support::TKeyword keyword,
                      const std::string& argument);
bool RunSystemSetting(runner::TScriptOltavo& runner, support::TKeyword keyword,
                      const std::string& argument);

}  // namespace runner_commands
