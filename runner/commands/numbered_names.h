#pragma once
// Numbered names that never overwrite: base.1, base.2, ... The next free number is chosen
// from a full listing of the base's folder matched here (a server-side mask differs between
// servers); when that folder cannot be read nothing is generated, so a numbered copy never
// lands on one that exists. Used by GENERATELOCALNAME, GENERATEREMOTENAME and INCREMENTAL-*.
// Tests: tests/commands/conditional_commands_test.cpp
#include <optional>
#include <string>

#include "runner/commands/statement_table.h"

namespace runner_commands {

// The next free local name for `base` (an absolute path), with LastFileNumber set and the
// "Generated Local name" line; nullopt with Success false and an error line when the folder
// cannot be read or every number is taken.
std::optional<std::string> GenerateLocalName(runner::TScriptOltavo& runner, const std::string& base);
// The next free remote name for `base` (its file name case-forced first), from a full listing
// of its folder (names compared ignoring case: a server may fold them); nullopt with Success
// false and an error line when the folder cannot be entered or listed.
std::optional<std::string> GenerateRemoteName(const TStatementCall& call, const std::string& base);

}  // namespace runner_commands
