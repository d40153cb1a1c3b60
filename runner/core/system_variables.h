#pragma once
// The variables every run starts with: counters of the listing commands, NewLine, the folders,
// the history file names, Today, WeekNumber and the script parameters Param0, Param1, ...
// Tests: tests/runner/system_variables_test.cpp
#include <string>
#include <vector>

#include "support/date_time.h"

namespace runner {

class TVariableStore;

struct TRunFacts {
  std::vector<std::string> parameters;  // the script path first
  std::string logFileName, oldLogFileName;
  std::string currentLocalDir;
  support::TDateTime today;
};

void SetSystemVariables(TVariableStore& vars, const TRunFacts& facts);
// The argument as given; an existing file keeps its folder part and gets the file name as the
// file system spells it (on Linux names are case-sensitive, so that is the name given).
std::string TrueCaseName(const std::string& arg);

}  // namespace runner
