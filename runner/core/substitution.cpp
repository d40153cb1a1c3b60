/*
 * Expands the two variable markers, '[%%name%%]' and '%%name%%', into variable values under one
 * shared replacement budget. It also turns '[DATE:format]' and '[TIME:format]' tokens into
 * formatted date and time text, and computes a week number. Marker expansion searches again from
 * the start after each replacement, so markers inside variable values are expanded too; the budget
 * is what ends a variable that refers to itself.
 */
#include "runner/core/substitution.h"

#include "runner/core/variables.h"
#include "support/regional.h"
#include "support/text.h"

namespace runner {

namespace {

// One marker kind: "[%%" ... "%%]" or "%%" ... "%%". On an opening marker without a closing
// one, `orphanSkip` characters after the marker go with it.
struct Marker {
  std::string_view open;
  std::string_view close;
  size_t orphanSkip;
};

// Returns false when the replacement budget ran out.
bool ExpandMarkers(std::string& text, const Marker& m, const TVariableStore& vars, int& budget) {
  for (size_t start = text.find(m.open); start != std::string::npos; start = text.find(m.open)) {
    const size_t nameStart = start + m.open.size();
    const size_t close = text.find(m.close, nameStart);
    if (close == std::string::npos) {
      // An opening marker without a closing one is dropped together with orphanSkip characters
      // after it: for the plain marker, which skips one, 'a %%x' becomes 'a '.
      text.erase(start, m.open.size() + m.orphanSkip);
      continue;
    }
    // The budget is passed by reference, so both marker kinds draw on the same count.
    if (budget-- <= 0) return false;
    const std::string name = support::Trim(std::string_view(text).substr(nameStart, close - nameStart));
    text.replace(start, close + m.close.size() - start, vars.ValueOf(name));
  }
  return true;
}

void ApplyTokens(std::string& text, std::string_view token, bool minutesForM,
                 const char* fallback, const support::TDateTime& now) {
  for (size_t start = support::FindText(text, token); start != std::string::npos;
       start = support::FindText(text, token, start)) {
    const size_t end = text.find(']', start);
    if (end == std::string::npos) return;
    std::string format = support::Trim(std::string_view(text).substr(start + token.size(),
                                                                     end - start - token.size()));
    // TIME formats read m as minutes: 'hh:mm' becomes 'hh:nn', and 14:05 comes out as '14_05'
    // after the separator rewrite below.
    if (minutesForM) {
      // m means minutes here too; am/pm markers and quoted text keep their letters.
      char quote = 0;
      for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
          quote = c;
        } else if (support::StartsText("am/pm", std::string_view(format).substr(i))) {
          // Together with the loop's own increment, this steps past all five letters of 'am/pm'.
          i += 4;
        } else if (support::StartsText("ampm", std::string_view(format).substr(i))) {
          i += 3;
        } else if (c == 'm' || c == 'M') {
          format[i] = 'n';
        }
      }
    }
    std::string result;
    // An unusable format falls back to 'yyyymmdd' for DATE and 'hhnn' for TIME.
    if (!support::FormatDateTime(format, now, result)) result = support::FormatDateTime(fallback, now);
    for (auto& c : result)
      if (c == '.' || c == '/' || c == '\\' || c == ':') c = '_';
    text.replace(start, end + 1 - start, result);
    // The search resumes after the inserted text, so a result is never read as a token.
    start += result.size();
  }
}

}  // namespace

std::string SubstituteVariables(const std::string& text, const TVariableStore& vars,
                                const std::function<void(const std::string&)>& onRunaway) {
  std::string out = text;
  int budget = kMaxReplacements;
  // '[%%' goes first because the plain pass would otherwise replace the inner '%%x%%' of '[%%x%%]'
  // and leave the brackets standing; if the first pass runs out of budget, the second is skipped.
  const bool complete = ExpandMarkers(out, {"[%%", "%%]", 2}, vars, budget) &&
                        ExpandMarkers(out, {"%%", "%%", 1}, vars, budget);
  if (!complete && onRunaway)
    onRunaway("   ---> Error: variable expansion stopped after " + std::to_string(kMaxReplacements) +
              " replacements (does a variable refer to itself?)");
  return out;
}

std::string ApplyDateTimeTokens(const std::string& text, const support::TDateTime& now) {
  std::string out = text;
  ApplyTokens(out, "[DATE:", false, "yyyymmdd", now);
  ApplyTokens(out, "[TIME:", true, "hhnn", now);
  return out;
}

int WeekNumber(const support::TDateTime& today) {
  const int year = support::NormalizeYear(today.Year);
  static const int offsets[] = {6, 7, 8, 9, 10, 4, 5};  // 1 January on Sunday .. Saturday
  const int offset = offsets[support::DayOfWeek(year, 1, 1) - 1];
  const long long days =
      support::DaysFromCivil(today.Year, today.Month, today.Day) - support::DaysFromCivil(year, 1, 1);
  // Days count from 1 January, shifted by that day's weekday. For a Sunday (offset 6), 1 January
  // gives 6/7 = 0, which is mapped to 1 below, and 2 January gives week 1. For a Thursday (offset
  // 10), 1 January is already week 1.
  const long long week = (days + offset) / 7;
  return (week > 52 || week < 1) ? 1 : static_cast<int>(week);
}

}  // namespace runner
