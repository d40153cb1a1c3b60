// The functions of the math evaluator and the machine that runs compiled expressions.
#include <cmath>
#include <numbers>

#include "runner/core/numbers_code.h"

namespace runner::numbers_code {

namespace {

using std::numbers::pi;

// Uniform in [0, limit) for a positive limit, and in (limit, 0] for a negative one.
double Random(double limit, std::mt19937_64& random) {
  return std::uniform_real_distribution<double>(0.0, 1.0)(random) * limit;
}

// Returns a whole number from 0 to trunc(limit) - 1; for example, a limit of 6.7 gives 0 to 5. The
// negated comparison sends a limit below 1, and also NaN, to 0.
double RandomWhole(double limit, std::mt19937_64& random) {
  const double top = std::trunc(limit);
  if (!(top >= 1)) return 0;
  return std::floor(std::uniform_real_distribution<double>(0.0, top)(random));
}

// Maps x into (-pi, pi]. std::remainder may return exactly -pi, and that value is moved to +pi.
double Phase(double x) {
  const double r = std::remainder(x, 2 * pi);  // in [-pi, pi]
  return r <= -pi ? r + 2 * pi : r;
}

// FindFunction searches this table by exact name. Apply receives its arguments in written order.
// Run rejects any result that is not finite as an invalid argument, for example LN(0), SQRT(-1)
// and COTAN(0), which gives HUGE_VAL. LOGN takes the base first, so LOGN(2,8) is 3. INTPOWER
// truncates its exponent, so INTPOWER(2,3.9) is 8.
const TFunction kFunctions[] = {
    {"TAN", 1, [](const double* a, std::mt19937_64&) { return std::tan(a[0]); }},
    {"SIN", 1, [](const double* a, std::mt19937_64&) { return std::sin(a[0]); }},
    {"COS", 1, [](const double* a, std::mt19937_64&) { return std::cos(a[0]); }},
    {"SINH", 1, [](const double* a, std::mt19937_64&) { return std::sinh(a[0]); }},
    {"COSH", 1, [](const double* a, std::mt19937_64&) { return std::cosh(a[0]); }},
    {"ARCTAN", 1, [](const double* a, std::mt19937_64&) { return std::atan(a[0]); }},
    {"COTAN", 1, [](const double* a, std::mt19937_64&) { return a[0] == 0 ? HUGE_VAL : 1 / std::tan(a[0]); }},
    {"ARG", 1, [](const double* a, std::mt19937_64&) { return a[0] < 0 ? pi : 0.0; }},
    {"EXP", 1, [](const double* a, std::mt19937_64&) { return std::exp(a[0]); }},
    {"LN", 1, [](const double* a, std::mt19937_64&) { return std::log(a[0]); }},
    {"LOG10", 1, [](const double* a, std::mt19937_64&) { return std::log10(a[0]); }},
    {"LOG2", 1, [](const double* a, std::mt19937_64&) { return std::log2(a[0]); }},
    {"SQR", 1, [](const double* a, std::mt19937_64&) { return a[0] * a[0]; }},
    {"SQRT", 1, [](const double* a, std::mt19937_64&) { return std::sqrt(a[0]); }},
    {"ABS", 1, [](const double* a, std::mt19937_64&) { return std::fabs(a[0]); }},
    {"TRUNC", 1, [](const double* a, std::mt19937_64&) { return std::trunc(a[0]); }},
    {"INT", 1, [](const double* a, std::mt19937_64&) { return std::trunc(a[0]); }},
    {"CEIL", 1, [](const double* a, std::mt19937_64&) { return std::ceil(a[0]); }},
    {"FLOOR", 1, [](const double* a, std::mt19937_64&) { return std::floor(a[0]); }},
    {"HEAV", 1, [](const double* a, std::mt19937_64&) { return a[0] >= 0 ? 1.0 : 0.0; }},
    {"SIGN", 1, [](const double* a, std::mt19937_64&) { return a[0] > 0 ? 1.0 : a[0] < 0 ? -1.0 : 0.0; }},
    {"ZERO", 1, [](const double* a, std::mt19937_64&) { return a[0] == 0 ? 1.0 : 0.0; }},
    {"PH", 1, [](const double* a, std::mt19937_64&) { return Phase(a[0]); }},
    {"RND", 1, [](const double* a, std::mt19937_64& r) { return Random(a[0], r); }},
    {"RANDOM", 1, [](const double* a, std::mt19937_64& r) { return RandomWhole(a[0], r); }},
    {"MAX", 2, [](const double* a, std::mt19937_64&) { return a[0] >= a[1] ? a[0] : a[1]; }},
    {"MIN", 2, [](const double* a, std::mt19937_64&) { return a[0] <= a[1] ? a[0] : a[1]; }},
    {"POWER", 2, [](const double* a, std::mt19937_64&) { return std::pow(a[0], a[1]); }},
    {"INTPOWER", 2, [](const double* a, std::mt19937_64&) { return std::pow(a[0], std::trunc(a[1])); }},
    {"LOGN", 2, [](const double* a, std::mt19937_64&) { return std::log(a[1]) / std::log(a[0]); }},
};

// Thrown by any step; only Run catches it, and it turns the throw into a Failed result.
struct TFailure {
  std::string Message;
};

double Checked(double value, const char* what) {
  if (std::isfinite(value)) return value;
  throw TFailure{std::isnan(value) ? std::string("Invalid floating point operation") + what
                                   : std::string("Floating point overflow") + what};
}

// DIV and MOD work on the integer parts. The bound keeps them inside long long (so LLONG_MIN / -1
// cannot occur).
long long IntegerPart(double value) {
  // The negated test also rejects NaN and infinity.
  const double t = std::trunc(value);
  if (!(std::fabs(t) < 9.2e18)) throw TFailure{"Integer overflow"};
  return static_cast<long long>(t);
}

// Integer division in C++ truncates toward zero, and % takes the sign of the left operand: -7 DIV
// 2 is -3 and -7 MOD 2 is -1. The zero test comes after truncation, so 5 DIV 0.5 fails as a
// division by zero.
double IntegerOperation(TOpCode code, double left, double right) {
  const long long a = IntegerPart(left);
  const long long b = IntegerPart(right);
  if (b == 0) throw TFailure{"Division by zero"};
  return static_cast<double>(code == TOpCode::IntDivide ? a / b : a % b);
}

// Division by exact zero is reported on its own rather than as an overflow or NaN. The trailing
// return is reached only for codes that Run never passes here.
double Binary(TOpCode code, double a, double b) {
  switch (code) {
    case TOpCode::Add: return Checked(a + b, " in +");
    case TOpCode::Subtract: return Checked(a - b, " in -");
    case TOpCode::Multiply: return Checked(a * b, " in *");
    case TOpCode::Divide:
      if (b == 0) throw TFailure{"Division by zero"};
      return Checked(a / b, " in /");
    case TOpCode::Power: return Checked(std::pow(a, b), " in ^");
    case TOpCode::IntDivide:
    case TOpCode::Modulo: return IntegerOperation(code, a, b);
    case TOpCode::Number:
    case TOpCode::Variable:
    case TOpCode::Negate:
    case TOpCode::Call: break;
  }
  return 0;
}

}  // namespace

// The match is exact, so the caller must upper-case the name first.
const TFunction* FindFunction(const std::string& upperName) {
  for (const TFunction& f : kFunctions)
    if (upperName == f.Name) return &f;
  return nullptr;
}

// A stack machine. Compiled code leaves every operator enough operands and one final value, and
// the stack itself is never checked. A variable missing from the map reads as 0. result is written
// only for Value; on Failed, only error is set. Empty code yields 0.
TEvaluation Run(const TCode& code, const std::map<std::string, double>& variables,
                std::mt19937_64& random, double& result, std::string& error) {
  std::vector<double> stack;
  try {
    for (const TOp& op : code) {
      switch (op.Code) {
        case TOpCode::Number: stack.push_back(op.Number); break;
        case TOpCode::Variable: {
          const auto it = variables.find(op.Name);
          stack.push_back(it == variables.end() ? 0.0 : it->second);
          break;
        }
        case TOpCode::Negate: stack.back() = -stack.back(); break;
        case TOpCode::Call: {
          const int n = op.Function->Arity;
          // The arguments are the top n entries in push order, so a[0] is the first argument as
          // written.
          const double value = op.Function->Apply(&stack[stack.size() - n], random);
          stack.resize(stack.size() - n);
          if (!std::isfinite(value)) throw TFailure{std::string("Invalid argument to ") + op.Function->Name};
          stack.push_back(value);
          break;
        }
        case TOpCode::Add:
        case TOpCode::Subtract:
        case TOpCode::Multiply:
        case TOpCode::Divide:
        case TOpCode::IntDivide:
        case TOpCode::Modulo:
        case TOpCode::Power: {
          // The right operand is on top and comes off first. The left operand stays in place and
          // is overwritten with the result.
          const double b = stack.back();
          stack.pop_back();
          stack.back() = Binary(op.Code, stack.back(), b);
          break;
        }
      }
    }
  } catch (const TFailure& failure) {
    error = failure.Message;
    return TEvaluation::Failed;
  }
  result = stack.empty() ? 0.0 : stack.back();
  return TEvaluation::Value;
}

}  // namespace runner::numbers_code
