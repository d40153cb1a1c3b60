#pragma once
// The parts of the window family, one module each: the runner window itself, the message and
// input boxes, and the script's own windows. Each returns false for a keyword not its own.
#include <string>

#include "runner/core/script_oltavo.h"

namespace runner_commands {

bool RunRunnerWindowStatement(runner::TScriptOltavo& runner, support::TKeyword keyword,
                              const std::string& argument);
bool RunBoxStatement(runner::TScriptOltavo& runner, support::TKeyword keyword,
                     const std::string& argument);
bool RunUserWindowStatement(runner::TScriptOltavo& runner, support::TKeyword keyword,
                            const std::string& argument);

}  // namespace runner_commands
