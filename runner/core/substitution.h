#pragma once
// Expansion of a statement text: %%name%% and [%%name%%] references, [DATE:...] and
// [TIME:...] tokens, and the week number.
// Tests: tests/runner/substitution_test.cpp
#include <functional>
#include <string>

#include "support/date_time.h"

namespace runner {

class TVariableStore;

// A variable whose value refers to itself would expand without end: one text gets at most
// this many replacements, then the expansion stops and `onRunaway` is told.
inline constexpr int kMaxReplacements = 1000;

std::string SubstituteVariables(const std::string& text, const TVariableStore& vars,
                                const std::function<void(const std::string&)>& onRunaway = {});
// Replaces every [DATE:format] and [TIME:format] with `now` formatted; '.', '/', '\' and ':'
// in the result become '_'.
std::string ApplyDateTimeTokens(const std::string& text, const support::TDateTime& now);
// Week of the year, Monday first, week 1 holds the first Thursday; a week that would be 53,
// or belong to the previous year, is 1.
int WeekNumber(const support::TDateTime& today);

}  // namespace runner
