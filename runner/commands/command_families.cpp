#include "runner/commands/command_families.h"

namespace runner_commands {

using support::TKeywordFamily;

void StatementNotAvailable(runner::TScriptOltavo& runner, const support::TKeywordRow& row) {
  runner.Success = false;
  runner.WriteTranscript(runner::TranscriptKind::trAlways,
                         "   ---> Error: " + std::string(support::KeywordName(row)) +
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
