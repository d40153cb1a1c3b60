#pragma once
// What the variable store needs from the math evaluator that holds numeric variables: named
// variables (case-insensitive), expressions, and an event for rejected expressions. TNumbers
// (runner/core/numbers.h) is the evaluator the runner uses.
// Tests: tests/runner/numbers_test.cpp, tests/runner/variables_test.cpp
#include <functional>
#include <string>

namespace runner {

// Outcome of one evaluation. A rejected expression is not well formed (the runner logs it and
// reads 0); a failed one is well formed but has no value, e.g. a division by zero (the statement
// fails).
enum class TEvaluation { Value, Rejected, Failed };

class INumberEvaluator {
 public:
  virtual ~INumberEvaluator() = default;
  // False (with a message) when the evaluator does not accept the name.
  virtual bool SetVariable(const std::string& name, double value, std::string& error) = 0;
  // 0 for a name that was never set.
  virtual double GetVariable(const std::string& name) const = 0;
  // Rejected also fires OnParserError with the same message.
  virtual TEvaluation Evaluate(const std::string& expression, double& result, std::string& error) = 0;

  // Told of every rejected expression; the runner writes its transcript line from here.
  std::function<void(const std::string& message)> OnParserError;
};

// Identifier (letter or underscore, then letters, digits, underscores) holding neither "DIV"
// nor "MOD", compared case-insensitively: blanks are removed before evaluation, so a name
// holding one of them would read as an operator.
bool IsAcceptableNumericName(const std::string& name);

}  // namespace runner
