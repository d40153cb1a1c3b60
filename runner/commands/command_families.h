#pragma once
// The command families of the script language, one module each. RegisterCommandFamilies
// hands them to the runner object, which routes every statement of a family to its handler.
#include <string>

#include "runner/core/script_oltavo.h"

namespace runner_commands {

void RegisterCommandFamilies(runner::TScriptOltavo& runner);

// A statement this version recognises but does not carry out: Success false and one error
// line naming its keyword, so a script never takes it for done.
void StatementNotAvailable(runner::TScriptOltavo& runner, const support::TKeywordRow& row);

// The runner window and user interaction
void RunWindowCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                      const std::string& statement);
// Connection settings and sessions
void RunConnectionCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                          const std::string& statement);
// Single-file and wildcard transfers
void RunTransferCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                        const std::string& statement);
// Tree transfers
void RunTreeCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                    const std::string& statement);
// Remote and local file operations
void RunFileOpsCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                       const std::string& statement);
// Web fetches; the handler keeps the HTTP client's settings that last for the run.
runner::TCommandHandler MakeHttpHandler();
// E-mail
void RunMailCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                    const std::string& statement);
// Zip archives and encryption
void RunArchiveCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                       const std::string& statement);
// Registry, INI and text files
void RunStorageCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                       const std::string& statement);
// Dial-up, programs, event log and server-to-server copies
void RunSystemCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                      const std::string& statement);
// Conditional and numbered transfers
void RunConditionalCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                           const std::string& statement);
// Listings into variables
void RunListingCommand(runner::TScriptOltavo& runner, const support::TKeywordRow& row,
                       const std::string& statement);

}  // namespace runner_commands
