#pragma once
// The FTP families: the connection commands (settings, CONNECT, DISCONNECT, DOCOMMAND, the
// transfer tuning), the transfer mode and case switches, and the single-file and wildcard
// transfers (GET, SEND and their MOVETO, RESUME and APPEND forms), the tree transfers and the
// server's file operations (REMOTE-CD, -MD, -DELETE, -RENAME, -DELTREE, CHMOD, REMOTE-EXISTS().
// All of them work on the run's one TFtpConnection; the helpers they share are in
// transfer_helpers.h.
// Tests: tests/commands/ (connection_commands, get_commands, get_commands_fault,
// send_commands, transfer_faults, ftp_transcript) and tests/peers/ftp_scripts_test.cpp (whole
// jobs through corvane against each real server)
#include <span>

#include "runner/commands/statement_table.h"

namespace runner_commands {

std::span<const TStatementRow> ConnectionStatements();    // connection_commands.cpp
std::span<const TStatementRow> TransferModeStatements();  // transfer_mode_commands.cpp
std::span<const TStatementRow> GetStatements();           // get_commands.cpp
std::span<const TStatementRow> SendStatements();          // send_commands.cpp
std::span<const TStatementRow> RemoteFileStatements();    // remote_file_commands.cpp
std::span<const TStatementRow> RemoteTreeDeleteStatements();  // remote_deltree.cpp
std::span<const TStatementRow> TreeStatements();          // tree_commands.cpp
std::span<const TStatementRow> TransferCheckStatements();  // transfer_checks.cpp

}  // namespace runner_commands
