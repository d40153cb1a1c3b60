// The statements this version recognises but does not carry out: the remote parts of the
// system family. Each fails with one error line naming it until its
// family is built.
#include "runner/commands/statement_table.h"

namespace runner_commands {

using support::TKeyword;

void NotAvailable(const TStatementCall& call) {
  call.runner.Success = false;
  call.runner.WriteTranscript(runner::TranscriptKind::trAlways,
                              "   ---> Error: " + std::string(support::KeywordName(call.row)) +
                                  " is not available in this version");
}

namespace {

constexpr TStatementRow kRows[] = {
    // System: on the server
    {.keyword = TKeyword::REMOTE_EXEC, .run = NotAvailable},
    {.keyword = TKeyword::SENDSERVERTOSERVER, .run = NotAvailable},
};

}  // namespace

std::span<const TStatementRow> NotBuiltStatements() { return kRows; }

}  // namespace runner_commands
