#pragma once
// The small text routines every statement uses to read its arguments.
// Tests: tests/runner/text_routines_test.cpp
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runner {

// Trim; drop one pair of enclosing double quotes; every '' becomes a double quote.
std::string Unquote(std::string_view text);
// Trim; drop a leading and a trailing double quote independently; '' becomes a double quote.
std::string StripQuotes(std::string_view text);
// The first two arguments of a statement, blank-separated or double-quoted; the rest is ignored.
std::pair<std::string, std::string> SplitTwoArgs(std::string_view text);
// All arguments by the same rule; position 0 holds the empty text, arguments start at 1.
std::vector<std::string> SplitArgs(std::string_view text);
// Every occurrence of `from`, found case-insensitively, replaced by `to`; inserted text is not
// searched again.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Shortest general form with up to 15 significant digits: 3, 2.5, 1E20.
std::string NumberText(double value);

}  // namespace runner
