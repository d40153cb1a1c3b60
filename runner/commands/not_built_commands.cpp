// The statements this version recognises but does not carry out: the mail family and the
// editor statements. Each fails with one error line naming it until its family is built.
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
    // Mail
    {.keyword = TKeyword::SENDEMAIL, .run = NotAvailable},
    {.keyword = TKeyword::ADDATTACHMENT, .run = NotAvailable},
    {.keyword = TKeyword::ADDRECIPIENT, .run = NotAvailable},
    {.keyword = TKeyword::ADDCCRECIPIENT, .run = NotAvailable},
    {.keyword = TKeyword::ADDBCCRECIPIENT, .run = NotAvailable},
    // Storage: the editor window
    {.keyword = TKeyword::EDITTEXT, .run = NotAvailable},
    {.keyword = TKeyword::EDITFILE, .run = NotAvailable},
};

}  // namespace

std::span<const TStatementRow> NotBuiltStatements() { return kRows; }

}  // namespace runner_commands
