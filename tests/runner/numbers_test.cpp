/*
 * Checks the TNumbers expression evaluator through Evaluate and SetVariable. Each case evaluates a
 * text, then compares the TEvaluation outcome (Value, Rejected or Failed), the result and the
 * error text. The fixture seeds two variables before each test. Two tests hook OnParserError to
 * count how often a syntax error fires the event. A last test uses the runner-level Evaluate
 * helper, where a rejected text gives 0 plus one transcript line and a computation failure throws
 * ERunnerError.
 */
#include "runner/core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "runner/core/runner_error.h"
#include "runner/core/variables.h"

using namespace runner;

namespace {

// One evaluation check: the text given to Evaluate and the value it must yield, within 1e-9.
struct ValueCase {
  const char* expression;
  double expected;
};

class NumbersTest : public ::testing::Test {
 protected:
  // Seeds Count=7 and half=0.5, so later cases such as cOuNt and COUNT*HALF show that name lookup
  // ignores case; the error text of these calls is not checked.
  NumbersTest() {
    std::string error;
    numbers.SetVariable("Count", 7, error);
    numbers.SetVariable("half", 0.5, error);
  }

  // The number is returned whatever the outcome, so a non-Value outcome is reported by the EXPECT,
  // naming the text and the error, not by the returned value.
  double ValueOf(const std::string& expression) {
    double result = 0;
    std::string error;
    const TEvaluation outcome = numbers.Evaluate(expression, result, error);
    EXPECT_EQ(outcome, TEvaluation::Value) << expression << ": " << error;
    return result;
  }

  // The 1e-9 tolerance absorbs rounding in cases such as LN(EXP(2)) or ARCTAN(1)*4, which are not
  // exact in floating point.
  void ExpectValues(const std::vector<ValueCase>& cases) {
    for (const auto& c : cases) EXPECT_NEAR(ValueOf(c.expression), c.expected, 1e-9) << c.expression;
  }

  TNumbers numbers;
};

// Worked example 1+2*3^2/6-1: 3^2 = 9 first, then 2*9 = 18 and 18/6 = 3, so 1+3-1 = 3. Chains of -
// and / group from the left, while ^ groups from the right: 2^3^2 is 2^9.
TEST_F(NumbersTest, Precedence) {
  ExpectValues({
      {"2^10", 1024},
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"10-4-3", 3},          // left to right
      {"64/4/2", 8},
      {"2^3^2", 512},         // right to left
      {"-2^2", -4},           // ^ binds tighter than unary minus
      {"2^-1", 0.5},
      {"2*-3", -6},
      {"--3", 3},
      {"+4", 4},
      {"7/2", 3.5},
      {"1+2*3^2/6-1", 3},
      {"2.5e2", 250},
      {".5+1E1", 10.5},
      {"1e-2", 0.01},
      {" 1 + 2 ", 3},
  });
}

// DIV and MOD first drop fractional parts (7.9DIV2 is 7 DIV 2 = 3) and truncate toward zero
// (-7DIV2 is -3); MOD takes the dividend's sign, so 7MOD-2 is 1. Example 1+7MOD4*2 is 1+(3*2) = 7.
TEST_F(NumbersTest, DivAndModWorkOnIntegerParts) {
  ExpectValues({
      {"7DIV2", 3},
      {"7 div 2", 3},
      {"7MOD2", 1},
      {"-7mod2", -1},    // sign follows the dividend
      {"7MOD-2", 1},
      {"-7DIV2", -3},
      {"7.9DIV2", 3},
      {"1+7MOD4*2", 7},  // MOD has the rank of *
      {"countDIV2", 3},  // found inside a run of letters: blanks were removed
      {"countMOD4", 3},
  });
}

// Function names match in any case, and a variable name works inside arguments:
// max(count,sqr(half)) is max(7, 0.25) = 7. PH maps both 3*pi and -pi to pi and leaves 1 alone.
// ZERO is 1 only for exactly 0, and HEAV is 1 from 0 upward.
TEST_F(NumbersTest, FunctionsAndVariables) {
  const double pi = std::numbers::pi;
  ExpectValues({
      {"SQR(3)", 9},         {"sqrt(16)", 4},        {"ABS(-2.5)", 2.5},
      {"TRUNC(-2.7)", -2},   {"INT(2.7)", 2},        {"CEIL(2.1)", 3},
      {"FLOOR(-2.1)", -3},   {"SIGN(-4)", -1},       {"SIGN(0)", 0},
      {"SIGN(3)", 1},        {"EXP(0)", 1},          {"LN(EXP(2))", 2},
      {"LOG10(1000)", 3},    {"LOG2(8)", 3},         {"LOGN(3,81)", 4},
      {"SIN(0)", 0},         {"COS(0)", 1},          {"TAN(0)", 0},
      {"COTAN(1)", 1 / std::tan(1.0)}, {"ARCTAN(1)*4", pi},
      {"SINH(0)", 0},        {"COSH(0)", 1},
      {"MAX(2,3)", 3},       {"MIN(2,3)", 2},        {"POWER(2,0.5)", std::sqrt(2.0)},
      {"INTPOWER(2,3.9)", 8},
      {"ARG(5)", 0},         {"ARG(-5)", pi},        {"ARG(0)", 0},
      {"PH(3*ARCTAN(1)*4)", pi}, {"PH(-ARCTAN(1)*4)", pi}, {"PH(1)", 1},
      {"ZERO(0)", 1},        {"ZERO(0.1)", 0},
      {"HEAV(-1)", 0},       {"HEAV(0)", 1},         {"HEAV(2)", 1},
      {"count+1", 8},        {"COUNT*HALF", 3.5},    {"cOuNt", 7},
      {"A+B+C+D+E+T+X+Y", 0},                         // predefined, start at 0
      {"max(count,sqr(half))", 7},
  });
}

// Draws 200 samples: RND(n) must lie in [0, n) and RANDOM(n) must be a whole number from 0 to n-1;
// a count of zero or below yields 0.
TEST_F(NumbersTest, RandomFunctionsStayInRange) {
  for (int i = 0; i < 200; ++i) {
    const double r = ValueOf("RND(10)");
    EXPECT_TRUE(r >= 0 && r < 10) << r;
    const double w = ValueOf("RANDOM(6)");
    EXPECT_TRUE(w >= 0 && w <= 5 && w == std::floor(w)) << w;
  }
  EXPECT_EQ(ValueOf("RANDOM(0)"), 0);
  EXPECT_EQ(ValueOf("RANDOM(-3)"), 0);
}

// Each syntax error must give Rejected and fire OnParserError exactly once, with the event text
// equal to the returned error. A literal out of range (1E999) counts as bad syntax here, while
// 10^999 below is a computation failure.
TEST_F(NumbersTest, RejectedExpressionsFireTheEventOnce) {
  std::vector<std::string> events;
  numbers.OnParserError = [&](const std::string& m) { events.push_back(m); };
  for (const char* bad : {"2+", "", "(1+2", "1+2)", "2 3", "FOO(1)", "nosuch+1", "MAX(1)",
                          "SIN(1,2)", "1$", "3*/4", "1E999", "DIV2", "2x"}) {
    // Cleared for each text, so the size check counts only that text's events.
    events.clear();
    double result = 42;
    std::string error;
    EXPECT_EQ(numbers.Evaluate(bad, result, error), TEvaluation::Rejected) << bad;
    ASSERT_EQ(events.size(), 1u) << bad;
    EXPECT_EQ(events[0], error);
    EXPECT_FALSE(error.empty());
  }
}

// These texts parse but cannot be computed: division by zero, logs of non-positive numbers,
// overflow, a fractional power of a negative number. Each gives Failed with an error text and must
// never fire OnParserError. 1E19DIV2 fails even though 1E19 itself is finite.
TEST_F(NumbersTest, ValuesThatCannotBeComputedFail) {
  std::vector<std::string> events;
  numbers.OnParserError = [&](const std::string& m) { events.push_back(m); };
  for (const char* bad : {"1/0", "0/0", "5DIV0", "5MOD0.5", "LN(0)", "SQRT(-1)", "LOG10(-1)",
                          "10^999", "COTAN(0)", "LOGN(1,5)", "1E300*1E300", "(-8)^(1/3)",
                          "1E19DIV2"}) {
    double result = 0;
    std::string error;
    EXPECT_EQ(numbers.Evaluate(bad, result, error), TEvaluation::Failed) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_TRUE(events.empty());  // a failure is not a parsing error
  // A syntax error later in the text wins over a failure earlier: nothing is computed first.
  double result = 0;
  std::string error;
  EXPECT_EQ(numbers.Evaluate("1/0+", result, error), TEvaluation::Rejected);
}

// 100000 nested brackets or leading signs must end as Rejected, not as a stack overflow, while 50
// levels still evaluate; the depth limit lies between the two.
TEST_F(NumbersTest, DeepNestingIsRejectedNotACrash) {
  const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  const std::string minus = std::string(100000, '-') + "1";
  double result = 0;
  std::string error;
  EXPECT_EQ(numbers.Evaluate(deep, result, error), TEvaluation::Rejected);
  EXPECT_EQ(numbers.Evaluate(minus, result, error), TEvaluation::Rejected);
  EXPECT_EQ(numbers.Evaluate(std::string(50, '(') + "2" + std::string(50, ')'), result, error),
            TEvaluation::Value);
}

// Uses a fresh TNumbers without the fixture's variables. GetVariable reads an unknown name as 0,
// although an unknown name inside an expression is rejected. Refused names: one starting with a
// digit, one holding a blank, the empty name, and names holding an operator word, as modulo and
// Divide do.
TEST(NumbersVariables, NamesAreCaseInsensitiveAndChecked) {
  TNumbers numbers;
  std::string error;
  EXPECT_TRUE(numbers.SetVariable("Total", 3, error));
  EXPECT_EQ(numbers.GetVariable("TOTAL"), 3);
  EXPECT_EQ(numbers.GetVariable("never"), 0);
  for (const char* bad : {"1x", "a b", "modulo", "Divide", ""}) EXPECT_FALSE(numbers.SetVariable(bad, 1, error)) << bad;
  EXPECT_TRUE(numbers.SetVariable("sin", 2, error));  // a variable may share a function's name
  double result = 0;
  // Plain sin reads the variable (2) and sin(0) calls the function (0), so the sum is 2.
  ASSERT_EQ(numbers.Evaluate("sin+sin(0)", result, error), TEvaluation::Value);
  EXPECT_EQ(result, 2);
}

// NumbersParserError turns a parser error into one trAlways transcript line. For "2+", position 3
// is the place just past the text, counting from 1, and the helper returns 0. A computation
// failure such as x/0 throws ERunnerError and writes no line.
TEST(RunnerArithmetic, RejectedGivesZeroAndOneLineFailureThrows) {
  TVariableStore vars;
  std::vector<std::pair<TranscriptKind, std::string>> lines;
  const TWriteLine write = [&](TranscriptKind kind, const std::string& text) { lines.emplace_back(kind, text); };
  vars.Numbers().OnParserError = [&](const std::string& m) { NumbersParserError(write, m); };
  std::string error;
  ASSERT_TRUE(vars.SetNumVar("x", 5, error));

  EXPECT_EQ(Evaluate(vars.Numbers(), "2 ^ 10"), 1024);
  EXPECT_EQ(Evaluate(vars.Numbers(), "x + 1"), 6);
  EXPECT_EQ(Evaluate(vars.Numbers(), "10 DIV 3"), 3);  // blanks removed: 10DIV3
  EXPECT_TRUE(lines.empty());

  EXPECT_EQ(Evaluate(vars.Numbers(), "2+"), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, TranscriptKind::trAlways);
  EXPECT_EQ(lines[0].second, "   ---> Math parsing error: \"Operand expected at position 3\"");

  lines.clear();
  EXPECT_THROW(Evaluate(vars.Numbers(), "x / 0"), ERunnerError);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
