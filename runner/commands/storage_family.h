#pragma once
// The parts of the storage family, one module each: registry values, INI files, text files
// and the text editor; each lists its statements' rows.
#include <span>
#include <string>

#include "runner/commands/statement_table.h"
#include "support/result.h"

namespace runner_commands {

std::span<const TStatementRow> RegistryStatements();
std::span<const TStatementRow> IniStatements();
std::span<const TStatementRow> TextFileStatements();
std::span<const TStatementRow> EditorStatements();

// Replaces a file whole (temporary file, then rename), so a failed write leaves the old one;
// a link is followed and the file it names replaced.
support::Status ReplaceFileFollowingLink(const std::string& path, const std::string& bytes);

}  // namespace runner_commands
