/*
 * Seeds a fresh variable store with the values every run starts with, using SetVar and SetNumVar
 * of TVariableStore. The counters come first, then fixed texts, folders, history names, Today, the
 * parameters and WeekNumber.
 */
#include "runner/core/system_variables.h"

#include "runner/core/substitution.h"
#include "runner/core/variables.h"
#include "support/home_folder.h"
#include "support/regional.h"

namespace runner {

std::string TrueCaseName(const std::string& arg) { return arg; }

void SetSystemVariables(TVariableStore& vars, const TRunFacts& facts) {
  static const char* const kCounters[] = {
      "NUMREMOTETREEFILES", "NUMREMOTETREEDIRS", "NUMLOCALTREEFILES", "NUMLOCALTREEDIRS",
      "HTTPNUMLINKS",       "HTTPNUMFILES",      "NUMREMOTEFILES",    "NUMLOCALFILES",
      "NUMREMOTEDIRS",      "NUMLOCALDIRS"};
  std::string ignored;
  // Each counter becomes numeric. SetNumVar also rewrites REMOTENUMBER on each call, and any
  // rejection text from the evaluator lands in `ignored` and is dropped.
  for (const char* name : kCounters) vars.SetNumVar(name, 0, ignored);
  vars.SetVar("REMOTENUMBER", "0");
  vars.SetVar("NewLine", "\r");
  const std::string home = support::HomeFolder();
  vars.SetVar("ScriptDir", home + "/Scripts");
  vars.SetVar("QuindleDir", home);
  vars.SetVar("LogFilename", facts.logFileName);
  vars.SetVar("OldLogFilename", facts.oldLogFileName);
  vars.SetVar("ParamCount", std::to_string(facts.parameters.size()));
  support::TDateTime today = facts.today;
  // Today is formatted from a copy whose year went through NormalizeYear; WeekNumber below still
  // receives the unchanged facts.today.
  today.Year = support::NormalizeYear(today.Year);
  vars.SetVar("Today", support::DateText(today));
  vars.SetVar("CurrentLocalDir", facts.currentLocalDir);
  // Param0 is the script path, because parameters come path first, so ParamCount counts it: a
  // script given two arguments gets ParamCount 3.
  for (size_t k = 0; k < facts.parameters.size(); ++k)
    vars.SetVar("Param" + std::to_string(k), TrueCaseName(facts.parameters[k]));
  vars.SetVar("WeekNumber", std::to_string(WeekNumber(facts.today)));
}

}  // namespace runner
