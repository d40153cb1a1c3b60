/*
 * Implements the evaluator over a map of upper-cased names. Setting a variable validates its name,
 * and reading a missing name gives 0. Evaluating compiles the expression against the names
 * currently in the map, then runs it with the evaluator's random engine. A compile failure is
 * reported through OnParserError and counts as rejected. The free Evaluate strips blanks first,
 * then turns rejected into 0 and failed into an ERunnerError.
 */
#include "runner/core/numbers.h"

#include "runner/core/numbers_code.h"
#include "runner/core/runner_error.h"
#include "support/text.h"

namespace runner {

// The engine is seeded once per evaluator from std::random_device.
TNumbers::TNumbers() : random_(std::random_device{}()) {
  for (const char* name : {"A", "B", "C", "D", "E", "T", "X", "Y"}) variables_[name] = 0.0;
}

bool TNumbers::SetVariable(const std::string& name, double value, std::string& error) {
  if (!IsAcceptableNumericName(name)) {
    error = "Invalid variable name: " + name;
    return false;
  }
  variables_[support::UpperCase(name)] = value;
  return true;
}

double TNumbers::GetVariable(const std::string& name) const {
  const auto it = variables_.find(support::UpperCase(name));
  return it == variables_.end() ? 0.0 : it->second;
}

TEvaluation TNumbers::Evaluate(const std::string& expression, double& result, std::string& error) {
  numbers_code::TCode code;
  const auto known = [this](const std::string& upperName) { return variables_.count(upperName) != 0; };
  if (!numbers_code::Compile(expression, known, code, error)) {
    if (OnParserError) OnParserError(error);
    return TEvaluation::Rejected;
  }
  return numbers_code::Run(code, variables_, random_, result, error);
}

double Evaluate(INumberEvaluator& numbers, const std::string& expression) {
  std::string text;
  for (char c : expression)
    if (c != ' ') text += c;
  double result = 0;
  std::string error;
  switch (numbers.Evaluate(text, result, error)) {
    case TEvaluation::Value: return result;
    case TEvaluation::Rejected: return 0;
    case TEvaluation::Failed: throw ERunnerError(error);
  }
  return 0;
}

void NumbersParserError(const TWriteLine& write, const std::string& message) {
  write(TranscriptKind::trAlways, "   ---> Math parsing error: \"" + message + "\"");
}

}  // namespace runner
