// Fuzz target: random statements through the three expansion passes, IF conditions, LET
// operands and the math evaluator. Any crash, sanitizer report or hang is a finding; statement
// errors (ERunnerError) are the expected way to refuse input.
// Build and run: see tests/fuzz/CMakeLists.txt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runner/core/conditions.h"
#include "runner/core/inline_functions.h"
#include "runner/core/numbers.h"
#include "runner/core/runner_error.h"
#include "runner/core/substitution.h"
#include "runner/core/variables.h"

namespace {

using namespace runner;

TVariableStore& Vars() {
  static TVariableStore* vars = [] {
    auto* v = new TVariableStore;
    v->SetVar("HOST", "127.0.0.1");
    v->SetVar("CurrentLocalDir", "/tmp");
    v->SetVar("A", "%%B%%SUBSTR(x,1,2)");
    v->SetVar("B", "UPPER(//65//)");
    std::string error;
    v->SetNumVar("n", 3, error);
    v->Numbers().OnParserError = [](const std::string&) {};
    return v;
  }();
  return *vars;
}

void Ignore(TranscriptKind, const std::string&) {}

std::string ExpandPass(const std::string& text, TVariableStore& vars) {
  support::TDateTime now;
  now.Year = 2024;
  now.Month = 2;
  now.Day = 29;
  std::string s = SubstituteVariables(text, vars);
  s = ApplyCaseFunctions(s);
  s = ApplyDateFunctions(s, Ignore);
  s = ApplyFileNameFunctions(s, "/tmp");
  s = ApplyDateTimeTokens(s, now);
  s = ApplySubstr(s);
  s = ApplyPosition(s);
  s = ApplyLength(s);
  return ApplyCharCodes(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TVariableStore& vars = Vars();
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    for (int pass = 0; pass < 3; ++pass) text = ExpandPass(text, vars);
  } catch (const ERunnerError&) {
  }
  const bool success = true;
  TOfflineQueries queries;
  TConditionContext context{vars, success, Ignore, queries};
  try {
    EvaluateCondition(text, context);
  } catch (const ERunnerError&) {
  }
  EvaluateOperand(text, context);
  try {
    Evaluate(vars.Numbers(), text);
  } catch (const ERunnerError&) {
  }
  return 0;
}
