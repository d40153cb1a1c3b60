#pragma once
// What the variable store needs from the math evaluator that holds numeric variables: named
// variables (case-insensitive) and expressions. TBasicNumbers is the stand-in until the full
// evaluator exists: it holds variables and reads a number or a variable name.
// Tests: tests/runner/variables_test.cpp
#include <map>
#include <string>

namespace runner {

class INumberEvaluator {
 public:
  virtual ~INumberEvaluator() = default;
  // False (with a message) when the evaluator does not accept the name.
  virtual bool SetVariable(const std::string& name, double value, std::string& error) = 0;
  virtual double GetVariable(const std::string& name) const = 0;
  // False (with a message) when the expression is rejected.
  virtual bool Evaluate(const std::string& expression, double& result, std::string& error) = 0;
};

// Identifier (letter or underscore, then letters, digits, underscores) holding neither "DIV"
// nor "MOD", compared case-insensitively.
bool IsAcceptableNumericName(const std::string& name);

class TBasicNumbers : public INumberEvaluator {
 public:
  bool SetVariable(const std::string& name, double value, std::string& error) override;
  double GetVariable(const std::string& name) const override;
  bool Evaluate(const std::string& expression, double& result, std::string& error) override;

 private:
  std::map<std::string, double> variables_;  // upper-cased names
};

}  // namespace runner
