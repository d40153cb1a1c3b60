/*
 * Decides whether a name may become a numeric variable: an ASCII identifier of letters, digits and
 * underscores with no "div" or "mod" inside in any case, so "Model" is refused.
 */
#include "runner/core/number_evaluator.h"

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

}  // namespace runner
