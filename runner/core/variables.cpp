/*
 * Keeps text variables in a vector, in order of first assignment, behind an index of upper-cased
 * names. Numeric variables live in the evaluator, with their upper-cased names remembered in a
 * separate set. ValueOf joins the two, numeric first.
 */
#include "runner/core/variables.h"

#include "runner/core/numbers.h"
#include "runner/core/text_routines.h"
#include "support/text.h"

namespace runner {

using support::Trim;
using support::UpperCase;

TVariableStore::TVariableStore(std::unique_ptr<INumberEvaluator> numbers)
    : numbers_(numbers ? std::move(numbers) : std::make_unique<TNumbers>()) {}

std::string TVariableStore::GetVar(const std::string& name) const {
  const auto it = index_.find(UpperCase(name));
  // Lookup does not trim the name, unlike SetVar: " x" does not find x.
  return it == index_.end() ? std::string() : Trim(entries_[it->second].value);
}

void TVariableStore::SetVar(const std::string& name, const std::string& value) {
  std::string n = Trim(name);
  if (support::StartsText("LET ", n)) n = Trim(n.substr(4));
  // try_emplace keeps the first index for a known name, so the stored name keeps the case of its
  // first assignment and later assignments only replace the value.
  auto [it, inserted] = index_.try_emplace(UpperCase(n), entries_.size());
  if (inserted) entries_.push_back({n, value});
  else entries_[it->second].value = value;
}

bool TVariableStore::HasVar(const std::string& name) const {
  return index_.count(UpperCase(name)) != 0;
}

bool TVariableStore::IsNumVar(const std::string& name) const {
  return numericNames_.count(UpperCase(Trim(name))) != 0;
}

bool TVariableStore::SetNumVar(const std::string& name, double value, std::string& error) {
  const std::string n = Trim(name);
  // The name is recorded as numeric only after the evaluator accepts it.
  if (!numbers_->SetVariable(n, value, error)) return false;
  numericNames_.insert(UpperCase(n));
  // Every numeric assignment leaves its value's text in REMOTENUMBER, e.g. 2.5 gives "2.5".
  SetVar("REMOTENUMBER", NumberText(value));
  return true;
}

double TVariableStore::GetNumVar(const std::string& name) const {
  return numbers_->GetVariable(Trim(name));
}

std::string TVariableStore::ValueOf(const std::string& name) const {
  return IsNumVar(name) ? NumberText(GetNumVar(name)) : GetVar(name);
}

}  // namespace runner
