#pragma once
// The parts of the storage family, one module each: registry values, INI files and text
// files; each lists its statements' rows. EDITTEXT and EDITFILE wait for the editor window of
// a later version.
#include <span>

#include "runner/commands/statement_table.h"

namespace runner_commands {

std::span<const TStatementRow> RegistryStatements();
std::span<const TStatementRow> IniStatements();
std::span<const TStatementRow> TextFileStatements();

}  // namespace runner_commands
