#include "runner/core/number_evaluator.h"

#include <charconv>

#include "support/text.h"

namespace runner {

bool IsAcceptableNumericName(const std::string& name) {
  if (name.empty()) return false;
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!isLetter(name[0])) return false;
  for (char c : name)
    if (!isLetter(c) && !(c >= '0' && c <= '9')) return false;
  const std::string upper = support::UpperCase(name);
  return upper.find("DIV") == std::string::npos && upper.find("MOD") == std::string::npos;
}

bool TBasicNumbers::SetVariable(const std::string& name, double value, std::string& error) {
  if (!IsAcceptableNumericName(name)) {
    error = "Invalid variable name: " + name;
    return false;
  }
  variables_[support::UpperCase(name)] = value;
  return true;
}

double TBasicNumbers::GetVariable(const std::string& name) const {
  const auto it = variables_.find(support::UpperCase(name));
  return it == variables_.end() ? 0.0 : it->second;
}

bool TBasicNumbers::Evaluate(const std::string& expression, double& result, std::string& error) {
  const std::string t = support::Trim(expression);
  const auto it = variables_.find(support::UpperCase(t));
  if (it != variables_.end()) {
    result = it->second;
    return true;
  }
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), result);
  if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) {
    error = "Invalid expression: " + t;
    return false;
  }
  return true;
}

}  // namespace runner
