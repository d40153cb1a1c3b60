#pragma once
// The run's variables: text variables (any bytes, names case-insensitive, first assignment
// keeps the name's case) and numeric variables held by the math evaluator. A numeric variable
// and a text variable of one name may coexist; readers check the numeric one first.
// Tests: tests/runner/variables_test.cpp
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runner/core/number_evaluator.h"

namespace runner {

class TVariableStore {
 public:
  explicit TVariableStore(std::unique_ptr<INumberEvaluator> numbers = nullptr);

  // The trimmed value of the variable; empty when there is none. The name is not trimmed.
  std::string GetVar(const std::string& name) const;
  // Trims the name and drops a leading "LET "; the value is stored unchanged.
  void SetVar(const std::string& name, const std::string& value);
  // True when the variable was ever assigned (even to the empty text).
  bool HasVar(const std::string& name) const;

  bool IsNumVar(const std::string& name) const;
  // Declares a numeric variable and sets it; also sets REMOTENUMBER to the value's text.
  // False (with the evaluator's message) when the evaluator rejects the name.
  bool SetNumVar(const std::string& name, double value, std::string& error);
  double GetNumVar(const std::string& name) const;
  // The value a %%name%% reference reads: the numeric value's text, else the text value.
  std::string ValueOf(const std::string& name) const;

  INumberEvaluator& Numbers() { return *numbers_; }

  struct Entry {
    std::string name;
    std::string value;
  };
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;                    // in order of first assignment
  std::unordered_map<std::string, size_t> index_; // upper-cased name -> entry
  std::unordered_set<std::string> numericNames_;  // upper-cased
  std::unique_ptr<INumberEvaluator> numbers_;
};

}  // namespace runner
