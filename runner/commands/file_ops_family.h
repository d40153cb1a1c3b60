#pragma once
// The parts of the file-operations family: local files and folders now, the server's with
// the connection commands. Each returns false for a keyword not its own. `argument` is the
// statement's text after its keyword (and after the one separator character some keywords
// skip), trimmed.
#include <string>

#include "runner/core/script_oltavo.h"

namespace runner_commands {

bool RunLocalFileStatement(runner::TScriptOltavo& runner, support::TKeyword keyword,
                           const std::string& argument);

}  // namespace runner_commands
