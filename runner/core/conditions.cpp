/*
 * Evaluates IF conditions and LET operands. EvaluateCondition drops a trailing " then", splits at
 * the first operator found in kOperators order, and evaluates each side with EvaluateOperand.
 * EvaluateOperand matches the text, with any "not " removed, against each predicate name by prefix
 * and runs the first that fits. Any other text becomes a literal, typed Integer when it parses as
 * one. Both sides must share a type, and Holds applies the relation to their three-way comparison.
 */
#include "runner/core/conditions.h"

#include <arpa/inet.h>

#include <compare>

#include "runner/core/conversions.h"
#include "runner/core/local_files.h"
#include "runner/core/runner_error.h"
#include "runner/core/text_routines.h"
#include "runner/core/variables.h"
#include "support/text.h"

namespace runner {

namespace {

TOperand Boolean(bool value) { return {value ? "True" : "False", TOperandType::Boolean}; }
TOperand Integer(long long value) { return {std::to_string(value), TOperandType::Integer}; }

// inet_pton accepts only the full four-part dotted decimal form, so "10.1" or a host name is
// rejected.
bool IsDottedIPv4(const std::string& text) {
  in_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

// The text after the "(" up to the first ")" (or the end), through StripQuotes.
std::string PredicateArgument(const std::string& operand) {
  // Only the first "(" counts, and the search for ")" stops at the first one: "local-exists(a(b))"
  // yields "a(b".
  const size_t open = operand.find('(');
  if (open == std::string::npos) return std::string();
  const size_t close = operand.find(')', open + 1);
  return StripQuotes(operand.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
}

// An empty name names nothing: it must not turn into the current folder, which exists.
std::string LocalArgument(const std::string& operand, const TConditionContext& context) {
  const std::string name = support::Trim(PredicateArgument(operand));
  return name.empty() ? std::string() : MakeLocalPath(name, CurrentLocalDir(context.Vars));
}

struct TPredicate {
  const char* Name;
  TOperand (*Evaluate)(const std::string& operand, TConditionContext& context);
};

// Matched by their first characters, in this order: a longer word that starts with a name
// ("successful") is that predicate.
const TPredicate kPredicates[] = {
    {"ipavailable",
     [](const std::string&, TConditionContext& c) {
       const std::string host = c.Vars.GetVar("HOST");
       // The loopback address counts as available without any look-up. Any other host needs both
       // the dotted form and a successful reverse look-up.
       if (support::SameText(host, "127.0.0.1")) return Boolean(true);
       return Boolean(IsDottedIPv4(host) && c.Queries.HasHostName(host));
     }},
    {"hostavailable",
     [](const std::string&, TConditionContext& c) {
       const std::string host = c.Vars.GetVar("HOST");
       // A dotted address needs no look-up; a name must resolve forward.
       if (host.empty()) return Boolean(false);
       return Boolean(IsDottedIPv4(host) || c.Queries.ResolvesToAddress(host));
     }},
    {"success", [](const std::string&, TConditionContext& c) { return Boolean(c.Success); }},
    // Neither Windows family exists here.
    {"winnt", [](const std::string&, TConditionContext&) { return Boolean(false); }},
    {"win2000", [](const std::string&, TConditionContext&) { return Boolean(false); }},
    {"connected", [](const std::string&, TConditionContext& c) { return Boolean(c.Queries.Connected()); }},
    {"dialconnected", [](const std::string&, TConditionContext& c) { return Boolean(c.Queries.DialConnected()); }},
    {"local-exists(",
     [](const std::string& o, TConditionContext& c) { return Boolean(LocalExists(LocalArgument(o, c), c.Write)); }},
    {"local-direxists(",
     [](const std::string& o, TConditionContext& c) { return Boolean(LocalDirExists(LocalArgument(o, c), c.Write)); }},
    {"remote-exists(",
     [](const std::string& o, TConditionContext& c) { return Boolean(c.Queries.RemoteExists(PredicateArgument(o))); }},
    {"remote-direxists(",
     [](const std::string& o, TConditionContext& c) {
       return Boolean(c.Queries.RemoteDirExists(PredicateArgument(o)));
     }},
    {"local-filesize(",
     [](const std::string& o, TConditionContext& c) { return Integer(LocalFileSize(LocalArgument(o, c))); }},
    {"remote-filesize(",
     [](const std::string& o, TConditionContext& c) { return Integer(c.Queries.RemoteFileSize(PredicateArgument(o))); }},
};

enum class TRelation { NotEqual, LessOrEqual, GreaterOrEqual, Equal, Less, Greater };

struct TOperator {
  const char* Text;
  TRelation Relation;
};

// Searched in this order; the first found anywhere in the condition splits it.
const TOperator kOperators[] = {
    {"!=", TRelation::NotEqual}, {"<=", TRelation::LessOrEqual}, {">=", TRelation::GreaterOrEqual},
    {"=", TRelation::Equal},     {"<", TRelation::Less},         {">", TRelation::Greater},
};

bool Holds(TRelation relation, std::strong_ordering order) {
  switch (relation) {
    case TRelation::NotEqual: return order != 0;
    case TRelation::LessOrEqual: return order <= 0;
    case TRelation::GreaterOrEqual: return order >= 0;
    case TRelation::Equal: return order == 0;
    case TRelation::Less: return order < 0;
    case TRelation::Greater: return order > 0;
  }
  return false;
}

}  // namespace

TOperand EvaluateOperand(const std::string& text, TConditionContext& context) {
  const std::string whole = support::Trim(text);
  std::string operand = whole;
  // After "not " the rest has its leading blanks dropped, so "not   success" still finds its
  // predicate.
  const bool negate = support::StartsText("not ", operand);
  if (negate) operand = support::TrimLeft(operand.substr(4));
  for (const TPredicate& p : kPredicates) {
    if (!support::StartsText(p.Name, operand)) continue;
    TOperand result = p.Evaluate(operand, context);
    // Only a Boolean result is negated: "not local-filesize(x)" returns the size unchanged.
    if (negate && result.Type == TOperandType::Boolean) result = Boolean(result.Value != "True");
    return result;
  }
  // "not" only negates predicates; a literal keeps it ("LET s = not found").
  TOperand literal{StripQuotes(whole), TOperandType::Text};
  long long number = 0;
  // "-12", "$1F" and "0x1F" become Integer, while "12 apples" stays Text.
  if (TryStrToInt(literal.Value, number)) literal.Type = TOperandType::Integer;
  return literal;
}

bool EvaluateCondition(const std::string& text, TConditionContext& context) {
  std::string condition = support::Trim(text);
  // Only one trailing " then" with its leading blank is cut. "xthen" stays as it is.
  if (condition.size() >= 5 && support::SameText(condition.substr(condition.size() - 5), " then"))
    condition = support::Trim(condition.substr(0, condition.size() - 5));

  const TOperator* op = nullptr;
  size_t at = std::string::npos;
  // The first operator in table order that occurs anywhere wins, not the leftmost one. "a<=b"
  // splits at "<=" rather than "=", and "a=b!=c" splits at "!=" into "a=b" and "c".
  for (const TOperator& candidate : kOperators) {
    at = condition.find(candidate.Text);
    if (at != std::string::npos) {
      op = &candidate;
      break;
    }
  }
  const TOperand left = EvaluateOperand(op ? condition.substr(0, at) : condition, context);
  TOperand right;
  if (op) {
    right = EvaluateOperand(condition.substr(at + std::string_view(op->Text).size()), context);
    // A Text side against an Integer side throws instead of comparing: "x = 5" gives Text "x" and
    // Integer "5".
    if (right.Type != left.Type) throw ERunnerError("Error in \"IF\" expression evaluation: Value types mismatch...");
  }
  // With no operator the left side is tested as Equal against an empty right side.
  const TRelation relation = op ? op->Relation : TRelation::Equal;
  switch (left.Type) {
    case TOperandType::Boolean:
      // The operator plays no part: both must be true ("IF not ..." negates).
      return left.Value == "True" && (!op || left.Value == right.Value);
    case TOperandType::Text:
      // This is a byte-wise, case-sensitive compare. Without an operator a non-empty text compares
      // greater than "", so only an empty text holds.
      return Holds(relation, left.Value.compare(op ? right.Value : std::string()) <=> 0);
    case TOperandType::Integer:
      // Without a right operand the empty text fails the conversion, as it always has.
      return Holds(relation, StrToInt(left.Value) <=> StrToInt(op ? right.Value : std::string()));
  }
  // Reached only for a type value outside the enum.
  return false;
}

}  // namespace runner
