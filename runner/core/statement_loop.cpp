// The statement loop of the runner object.
#include "runner/core/script_oltavo.h"
#include "runner/core/system_variables.h"
#include "support/date_time.h"

namespace runner {

void TScriptOltavo::ExecuteScript(std::vector<std::string>& lines) {
  (void)lines;
  TRunFacts facts;
  facts.parameters = CommandLine.Parameters();
  facts.logFileName = LogFileName;
  facts.oldLogFileName = OldLogFileName;
  facts.currentLocalDir = CurrentLocalDir;
  facts.today = support::NowLocal();
  SetSystemVariables(vars_, facts);
  // Statements are not executed yet.
}

}  // namespace runner
