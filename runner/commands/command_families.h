#pragma once
// The command families of the script language, one module each (runner/commands/*_family.h
// list their parts). RegisterCommandFamilies hands them to the runner object: every statement
// of a command family goes through the statement table (statement_table.h) to its row's
// executor, with the state the families keep for the run.
#include "runner/core/script_oltavo.h"

namespace runner_commands {

void RegisterCommandFamilies(runner::TScriptOltavo& runner);

}  // namespace runner_commands
