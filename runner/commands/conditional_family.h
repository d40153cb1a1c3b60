#pragma once
// The conditional and numbered transfers: GETIFNEWER, GETIFOLDER, GETIFNEW and SENDIFNEWER,
// SENDIFOLDER, SENDIFNEW (by time stamp or a missing copy), the numbered-name generators
// GENERATELOCALNAME and GENERATEREMOTENAME, and INCREMENTAL-GET and INCREMENTAL-SEND. They
// work on the run's TFtpConnection with the helpers of transfer_helpers.h and file_transfer.h.
// Tests: tests/commands/conditional_commands_test.cpp
#include <span>

#include "runner/commands/statement_table.h"

namespace runner_commands {

std::span<const TStatementRow> ConditionalStatements();      // conditional_commands.cpp
std::span<const TStatementRow> ConditionalSendStatements();  // conditional_send.cpp
std::span<const TStatementRow> IncrementalStatements();      // incremental_commands.cpp

}  // namespace runner_commands
