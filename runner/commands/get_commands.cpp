// Downloads: GET, MOVETOLOCAL, RESUME-GET and APPEND-GET, single files and wildcards.
#include "runner/commands/ftp_family.h"

namespace runner_commands {

using support::TKeyword;

namespace {

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::GET, .run = NotAvailable},
    {.keyword = TKeyword::MOVETOLOCAL, .run = NotAvailable},
    {.keyword = TKeyword::RESUME_GET, .run = NotAvailable},
    {.keyword = TKeyword::APPEND_GET, .run = NotAvailable},
};

}  // namespace

std::span<const TStatementRow> GetStatements() { return kRows; }

}  // namespace runner_commands
