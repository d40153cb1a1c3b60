#pragma once
// TNumbers: the math evaluator that holds the numeric variables and computes LET, FOR and NEXT
// arithmetic.
//
// Expressions: numbers (2, 2.5, .5, 1E20), variables, parentheses, + - * / ^ DIV MOD and
// functions; names are case-insensitive and blanks are ignored. Precedence, highest first:
// ^ (right to left), unary + and -, then * / DIV MOD, then + - (left to right); so -2^2 is -4,
// 2^3^2 is 512 and 2^-1 is 0.5. DIV and MOD work on the integer parts of their operands
// (7.9 DIV 2 is 3; the sign of MOD follows the dividend). The one-letter variables A B C D E T X
// Y exist from the start with the value 0 (E is a variable, not Euler's number). A name that
// was never set is rejected, so a misspelt variable shows in the transcript.
//
// Functions of one argument: TAN SIN COS SINH COSH ARCTAN COTAN (radians), EXP, LN, LOG10,
// LOG2, SQR (square), SQRT, ABS, TRUNC and INT (integer part toward zero), CEIL, FLOOR,
// SIGN (-1, 0 or 1), and
//   ARG(x)    the angle of x as a point of the complex plane: 0 for x >= 0, pi for x < 0;
//   PH(x)     the phase of the angle x: x brought into (-pi, pi] by whole turns;
//   ZERO(x)   1 when x is 0, else 0;
//   HEAV(x)   Heaviside step: 1 for x >= 0, 0 for x < 0;
//   RND(x)    a random real from 0 up to x (x itself excluded);
//   RANDOM(x) a random whole number from 0 to TRUNC(x) - 1 (0 when TRUNC(x) < 1).
// Functions of two: MAX(a, b), MIN(a, b), POWER(base, exponent), INTPOWER(base, exponent
// truncated to an integer), LOGN(base, x).
//
// An expression that does not parse is rejected (OnParserError fires). One that parses but has
// no finite value (division by zero, LN(0), SQRT(-1), overflow) fails.
// Tests: tests/runner/numbers_test.cpp
#include <map>
#include <random>
#include <string>

#include "runner/core/number_evaluator.h"
#include "runner/core/transcript_sink.h"

namespace runner {

class TNumbers : public INumberEvaluator {
 public:
  TNumbers();

  bool SetVariable(const std::string& name, double value, std::string& error) override;
  double GetVariable(const std::string& name) const override;
  TEvaluation Evaluate(const std::string& expression, double& result, std::string& error) override;

 private:
  std::map<std::string, double> variables_;  // upper-cased names
  std::mt19937_64 random_;
};

// LET, FOR and NEXT arithmetic: removes every blank and evaluates. A rejected expression reads
// as 0 (the evaluator reported it through OnParserError); one without a value throws
// ERunnerError, which fails the statement.
double Evaluate(INumberEvaluator& numbers, const std::string& expression);

// The handler the runner connects to OnParserError: writes
// "   ---> Math parsing error: " + the message in double quotes, kind trAlways.
void NumbersParserError(const TWriteLine& write, const std::string& message);

}  // namespace runner
