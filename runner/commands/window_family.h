#pragma once
// The parts of the window family, one module each: the runner window itself, the message and
// input boxes, and the script's own windows; each lists its statements' rows.
#include <string>

#include "runner/commands/statement_table.h"

namespace runner_commands {

std::span<const TStatementRow> RunnerWindowStatements();
std::span<const TStatementRow> BoxStatements();
std::span<const TStatementRow> UserWindowStatements();

}  // namespace runner_commands
