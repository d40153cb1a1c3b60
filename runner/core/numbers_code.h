#pragma once
// Inside TNumbers: an expression is first compiled into postfix code (so a malformed expression
// is rejected before anything is computed) and then run against the variables.
// Tests: tests/runner/numbers_test.cpp (through TNumbers)
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "runner/core/number_evaluator.h"

namespace runner::numbers_code {

struct TFunction {
  const char* Name;
  int Arity;  // 1 or 2
  double (*Apply)(const double* args, std::mt19937_64& random);
};

// The function of that upper-cased name, or nullptr.
const TFunction* FindFunction(const std::string& upperName);

enum class TOpCode { Number, Variable, Negate, Add, Subtract, Multiply, Divide, IntDivide, Modulo, Power, Call };

struct TOp {
  TOpCode Code = TOpCode::Number;
  double Number = 0;            // Number
  std::string Name;             // Variable (upper-cased)
  const TFunction* Function = nullptr;  // Call
};

using TCode = std::vector<TOp>;

// Compiles `text`; `isVariable` tells whether an upper-cased name is a known variable.
// False with a message when the text is not a well-formed expression.
bool Compile(const std::string& text, const std::function<bool(const std::string&)>& isVariable,
             TCode& code, std::string& error);

// Runs compiled code: Value, or Failed with a message when a step has no finite value.
TEvaluation Run(const TCode& code, const std::map<std::string, double>& variables,
                std::mt19937_64& random, double& result, std::string& error);

}  // namespace runner::numbers_code
