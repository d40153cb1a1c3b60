#pragma once
// The conditional and numbered transfers: GETIFNEWER, GETIFOLDER, GETIFNEW (by time stamp or a
// missing local copy) and the numbered-name generators GENERATELOCALNAME and
// GENERATEREMOTENAME. They work on the run's TFtpConnection with the helpers of
// transfer_helpers.h.
// Tests: tests/commands/conditional_commands_test.cpp
#include <span>

#include "runner/commands/statement_table.h"

namespace runner_commands {

std::span<const TStatementRow> ConditionalStatements();  // conditional_commands.cpp

}  // namespace runner_commands
