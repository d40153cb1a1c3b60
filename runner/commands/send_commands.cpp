// Uploads: SEND, MOVETOSERVER, RESUME-SEND and APPEND-SEND, single files and wildcards.
#include "runner/commands/ftp_family.h"

namespace runner_commands {

using support::TKeyword;

namespace {

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::SEND, .run = NotAvailable},
    {.keyword = TKeyword::MOVETOSERVER, .run = NotAvailable},
    {.keyword = TKeyword::RESUME_SEND, .run = NotAvailable},
    {.keyword = TKeyword::APPEND_SEND, .run = NotAvailable},
};

}  // namespace

std::span<const TStatementRow> SendStatements() { return kRows; }

}  // namespace runner_commands
