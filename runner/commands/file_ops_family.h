#pragma once
// The parts of the file-operations family: local files and folders now, the server's with
// the connection commands.
// Tests: tests/commands/local_file_commands_test.cpp
#include <span>

#include "runner/commands/statement_table.h"

namespace runner_commands {

std::span<const TStatementRow> LocalFileStatements();

}  // namespace runner_commands
