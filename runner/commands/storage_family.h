#pragma once
// The parts of the storage family, one module each: registry values, INI files and text
// files. Each returns false for a keyword not its own.
#include <string>

#include "runner/core/script_oltavo.h"

namespace runner_commands {

bool RunRegistryStatement(runner::TScriptOltavo& runner, support::TKeyword keyword,
                          const std::string& argument);
bool RunIniStatement(runner::TScriptOltavo& runner, support::TKeyword keyword,
                     const std::string& argument);
bool RunTextFileStatement(runner::TScriptOltavo& runner, support::TKeyword keyword,
                          const std::string& argument);

}  // namespace runner_commands
