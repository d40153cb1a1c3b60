#pragma once
// The FTP families: the connection commands (settings, CONNECT, DISCONNECT, DOCOMMAND, the
// transfer tuning), the transfer mode and case switches, and the single-file and wildcard
// transfers (GET, SEND and their MOVETO, RESUME and APPEND forms). All of them work on the run's
// one TFtpConnection; the helpers they share are in transfer_helpers.h.
// Tests: tests/commands/connection_commands_test.cpp, tests/commands/transfer_*_test.cpp,
// tests/commands/ftp_scripts_test.cpp
#include <span>

#include "runner/commands/statement_table.h"

namespace runner_commands {

std::span<const TStatementRow> ConnectionStatements();    // connection_commands.cpp
std::span<const TStatementRow> TransferModeStatements();  // transfer_mode_commands.cpp
std::span<const TStatementRow> GetStatements();           // get_commands.cpp
std::span<const TStatementRow> SendStatements();          // send_commands.cpp

}  // namespace runner_commands
