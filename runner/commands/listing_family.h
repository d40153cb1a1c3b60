#pragma once
// The listing family: REMOTE-LIST, LOCAL-LIST, REMOTE-TREELIST and LOCAL-TREELIST publish a
// folder's (or a whole tree's) entries as numbered variables a script loops over with FOR.
// Tests: tests/commands/listing_commands_test.cpp, tests/commands/tree_list_commands_test.cpp
#include <span>

#include "runner/commands/statement_table.h"

namespace runner_commands {

std::span<const TStatementRow> ListingStatements();   // listing_commands.cpp
std::span<const TStatementRow> TreeListStatements();  // tree_list_commands.cpp

}  // namespace runner_commands
