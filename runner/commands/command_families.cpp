#include "runner/commands/command_families.h"

#include <string_view>

namespace runner_commands {

using support::TKeywordFamily;

void StatementNotAvailable(runner::TScriptOltavo& runner, const support::TKeywordRow& row) {
  // The keyword as a user writes it: "HOST=" and "REMOTE-EXISTS(" name HOST and REMOTE-EXISTS.
  std::string_view name = row.text;
  while (!name.empty() && (name.back() == ' ' || name.back() == '=' || name.back() == '('))
    name.remove_suffix(1);
  runner.Success = false;
  runner.WriteTranscript(runner::TranscriptKind::trAlways,
                         "   ---> Error: " + std::string(name) +
                             " is not available in this version");
}

void RegisterCommandFamilies(runner::TScriptOltavo& runner) {
  runner.SetCommandHandler(TKeywordFamily::Window, RunWindowCommand);
  runner.SetCommandHandler(TKeywordFamily::Connection, RunConnectionCommand);
  runner.SetCommandHandler(TKeywordFamily::Transfer, RunTransferCommand);
  runner.SetCommandHandler(TKeywordFamily::Tree, RunTreeCommand);
  runner.SetCommandHandler(TKeywordFamily::FileOps, RunFileOpsCommand);
  runner.SetCommandHandler(TKeywordFamily::Http, MakeHttpHandler());
  runner.SetCommandHandler(TKeywordFamily::Mail, RunMailCommand);
  runner.SetCommandHandler(TKeywordFamily::Archive, RunArchiveCommand);
  runner.SetCommandHandler(TKeywordFamily::Storage, RunStorageCommand);
  runner.SetCommandHandler(TKeywordFamily::System, RunSystemCommand);
  runner.SetCommandHandler(TKeywordFamily::Conditional, RunConditionalCommand);
  runner.SetCommandHandler(TKeywordFamily::Listing, RunListingCommand);
}

}  // namespace runner_commands
