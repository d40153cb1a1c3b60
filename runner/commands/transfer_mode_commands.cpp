// The transfer mode (ASCII, BINARY) and the case forcing of uploaded names.
#include "runner/commands/ftp_family.h"

namespace runner_commands {

using support::TKeyword;

namespace {

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::ASCII, .run = NotAvailable},
    {.keyword = TKeyword::BINARY, .run = NotAvailable},
    {.keyword = TKeyword::FORCELOWERON, .run = NotAvailable},
    {.keyword = TKeyword::FORCELOWEROFF, .run = NotAvailable},
    {.keyword = TKeyword::FORCEUPPERON, .run = NotAvailable},
    {.keyword = TKeyword::FORCEUPPEROFF, .run = NotAvailable},
};

}  // namespace

std::span<const TStatementRow> TransferModeStatements() { return kRows; }

}  // namespace runner_commands
