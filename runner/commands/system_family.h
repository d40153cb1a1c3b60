#pragma once
// The parts of the system family, one module each: local programs, the event log, dial-up,
// the settings statements of dial-up and server-to-server copies, the command run on the FTP
// server and the copy from server to server; each lists its statements' rows.
// Tests: tests/commands/system_commands_test.cpp, tests/commands/dial_commands_test.cpp
#include <span>

#include "runner/commands/statement_table.h"

namespace runner_commands {

std::span<const TStatementRow> ExecStatements();
std::span<const TStatementRow> EventLogStatements();
std::span<const TStatementRow> DialStatements();
std::span<const TStatementRow> SystemSettingStatements();
std::span<const TStatementRow> RemoteExecStatements();   // remote_exec_command.cpp
std::span<const TStatementRow> ServerCopyStatements();   // server_copy_commands.cpp

}  // namespace runner_commands
