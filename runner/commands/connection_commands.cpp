// Connection commands: the settings (HOST=, USER=, ...), CONNECT, DISCONNECT, DOCOMMAND and the transfer tuning.
#include "runner/commands/ftp_family.h"

namespace runner_commands {

using support::TKeyword;

namespace {

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::HOST_SET, .run = NotAvailable},
    {.keyword = TKeyword::USER_SET, .run = NotAvailable},
    {.keyword = TKeyword::PASSWORD_SET, .run = NotAvailable},
    {.keyword = TKeyword::TIMEOUT_SET, .run = NotAvailable},
    {.keyword = TKeyword::PROXY_SET, .run = NotAvailable},
    {.keyword = TKeyword::PROXYPASSWORD_SET, .run = NotAvailable},
    {.keyword = TKeyword::PROXYUSER_SET, .run = NotAvailable},
    {.keyword = TKeyword::PROXYPORT_SET, .run = NotAvailable},
    {.keyword = TKeyword::PORT_SET, .run = NotAvailable},
    {.keyword = TKeyword::PROXYTYPE_SET, .run = NotAvailable},
    {.keyword = TKeyword::SERVERTYPE_SET, .run = NotAvailable},
    {.keyword = TKeyword::CONNECT, .run = NotAvailable},
    {.keyword = TKeyword::DISCONNECT, .run = NotAvailable},
    {.keyword = TKeyword::HOSTTZDIFF, .run = NotAvailable},
    {.keyword = TKeyword::PINGON, .run = NotAvailable},
    {.keyword = TKeyword::PINGOFF, .run = NotAvailable},
    {.keyword = TKeyword::DOCOMMAND, .run = NotAvailable},
    {.keyword = TKeyword::TRANSTIMEOUT, .run = NotAvailable},
    {.keyword = TKeyword::SHOWTRANSFERDIALOGS, .run = NotAvailable},
    {.keyword = TKeyword::NOTRANSFERDIALOGS, .run = NotAvailable},
    {.keyword = TKeyword::BANDWIDTH, .run = NotAvailable},
    {.keyword = TKeyword::PASSIVEON, .run = NotAvailable},
    {.keyword = TKeyword::PASSIVEOFF, .run = NotAvailable},
};

}  // namespace

std::span<const TStatementRow> ConnectionStatements() { return kRows; }

}  // namespace runner_commands
