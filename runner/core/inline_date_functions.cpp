// Inline date functions: DATETOJULIAN( JULIANTODATE( MONTH( DAY( YEAR( DAYOFWEEK(.
#include "runner/core/conversions.h"
#include "runner/core/day_numbers.h"
#include "runner/core/inline_functions.h"
#include "runner/core/runner_error.h"
#include "runner/core/text_routines.h"
#include "support/text.h"

namespace runner {

namespace {

struct TDateFunction {
  const char* Name;
  std::string (*Result)(const std::string& argument);
};

std::string DateToJulian(const std::string& a) {
  const support::TDateTime d = StrToDate(a);
  return std::to_string(DayNumber(d.Day, d.Month, d.Year));
}

// The year of a day number is a full year: no year window.
std::string JulianToDate(const std::string& a) {
  const auto date = DateOfDayNumber(StrToInt(a));
  if (!date) throw ERunnerError("'" + a + "' is not a valid day number");
  return support::DateText(*date);
}

// In this order: a name found inside another ("TODAY(" holds "DAY(") is processed as it comes.
const TDateFunction kFunctions[] = {
    {"DATETOJULIAN(", DateToJulian},
    {"JULIANTODATE(", JulianToDate},
    {"MONTH(", [](const std::string& a) { return std::to_string(StrToDate(a).Month); }},
    {"DAY(", [](const std::string& a) { return std::to_string(StrToDate(a).Day); }},
    {"YEAR(", [](const std::string& a) { return std::to_string(StrToDate(a).Year); }},
    {"DAYOFWEEK(",
     [](const std::string& a) {
       const support::TDateTime d = StrToDate(a);
       return std::to_string(support::DayOfWeek(d.Year, d.Month, d.Day));  // 1 = Sunday
     }},
};

}  // namespace

std::string ApplyDateFunctions(const std::string& text, const TWriteLine& write) {
  std::string s = text;
  bool replaced = false;
  for (const TDateFunction& f : kFunctions) {
    const std::string_view name = f.Name;
    // Searching on after each result keeps a result from being read again.
    for (size_t pos = support::FindText(s, name); pos != std::string::npos;) {
      const size_t open = pos + name.size();
      const size_t close = s.find(')', open);
      if (close == std::string::npos) break;
      const std::string result = f.Result(StripQuotes(s.substr(open, close - open)));
      s.replace(pos, close + 1 - pos, result);
      replaced = true;
      pos = support::FindText(s, name, pos + result.size());
    }
  }
  if (replaced) write(TranscriptKind::trExecution, " (" + text + ")");
  return s;
}

}  // namespace runner
