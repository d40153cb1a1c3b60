/*
 * Checks the runner's text expansion. SubstituteVariables replaces %%name%% and [%%name%%]
 * references with values from a TVariableStore. ApplyDateTimeTokens turns [DATE:...] and
 * [TIME:...] tokens into text for a fixed moment. MakeVars builds one store that every reference
 * case shares, and each test walks a table of input and expected output. Another test gives values
 * that refer to themselves and expects expansion to stop and report it through the notice
 * callback. The WeekNumber cases pin down the week count around the turn of the year.
 */
#include "runner/core/substitution.h"

#include <gtest/gtest.h>

#include "runner/core/variables.h"

using namespace runner;

namespace {

// "outer" holds a reference to "inner", so the case "%%outer%%" can show that an expanded value is
// scanned again. "n" is numeric and is set through SetNumVar.
TVariableStore MakeVars() {
  TVariableStore vars;
  vars.SetVar("A", "alpha");
  vars.SetVar("B", "beta");
  vars.SetVar("host", "ftp.test");
  vars.SetVar("outer", "<%%inner%%>");
  vars.SetVar("inner", "core");
  std::string error;
  // "n" is a valid numeric name, so the result and the error text are not checked here.
  vars.SetNumVar("n", 6, error);
  return vars;
}

}  // namespace

// Names ignore letter case, and an unknown name expands to nothing. Brackets around a reference go
// with it, so "[%%A%%]" gives "alpha" rather than "[alpha]".
TEST(SubstituteVariables, References) {
  const TVariableStore vars = MakeVars();
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"%%host%% %%HOST%%", "ftp.test ftp.test"},
      {"a%%nothing%%b", "ab"},
      {"[%%A%%]", "alpha"},
      {"[%%A%%]%%B%%", "alphabeta"},
      {"x%%n%%y", "x6y"},
      {"%% A %%", "alpha"},                  // names are trimmed
      {"%%outer%%", "<core>"},               // values are expanded again
      {"a[%%bcd", "ad"},                     // open "[%%" without close: 2 more chars go
      {"50%% off", "50off"},                 // open "%%" without close: 1 more char goes
      {"no markers", "no markers"},
      {"%%A%%%", "alpha%"},
  };
  // Streaming c.in names the failing input in the test output.
  for (const auto& c : cases) EXPECT_EQ(SubstituteVariables(c.in, vars), c.out) << c.in;
}

TEST(SubstituteVariables, SelfReferenceStopsAndSaysSo) {
  TVariableStore vars;
  vars.SetVar("loop", "x%%loop%%");
  vars.SetVar("twice", "%%twice%%%%twice%%");
  for (const char* text : {"%%loop%%", "[%%twice%%]"}) {
    std::string notice;
    // The callback receives each notice, and the lambda keeps only the last one.
    const std::string out = SubstituteVariables(text, vars, [&](const std::string& s) { notice = s; });
    EXPECT_NE(notice.find("variable expansion stopped"), std::string::npos) << text;
    // The size bound shows that expansion ended rather than doubling "%%twice%%" on every round.
    EXPECT_LT(out.size(), 100000u);
  }
}

// Separators in a format change in the output: '.' and ':' come out as '_', so "dd.mm.yyyy" gives
// "07_03_2000", and '/' gives '-'. A format with an unterminated quote falls back to yyyymmdd for
// DATE and hhmm for TIME. A token without a closing bracket is left as text.
TEST(ApplyDateTimeTokens, FormatsAndSeparators) {
  const support::TDateTime now{2000, 3, 7, 14, 5, 9, 0};
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"[DATE:yyyy-mm-dd]", "2000-03-07"},
      {"file[date:dd.mm.yyyy].txt", "file07_03_2000.txt"},
      {"[TIME:hh:mm]", "14_05"},
      {"[TIME: hhmmss ]", "140509"},
      {"[TIME:h:mm am/pm]", "2_05 pm"},
      {"[DATE:yyyy'x]", "20000307"},  // rejected format falls back
      {"[TIME:'x]", "1405"},
      {"[DATE:yy][DATE:mm]", "0003"},
      {"[DATE:yyyy no end", "[DATE:yyyy no end"},
      {"[DATE:yyyy/mm/dd]", "2000-03-07"},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplyDateTimeTokens(c.in, now), c.out) << c.in;
}

TEST(WeekNumber, AroundNewYear) {
  struct Case {
    int y, m, d, week;
  } cases[] = {
      {2026, 1, 1, 1},    // Thursday: week 1
      {2026, 1, 5, 2},    // next Monday
      {2026, 12, 28, 1},  // would be week 53: counts as 1
      {2026, 12, 27, 52},
      {2027, 1, 1, 1},    // Friday, belongs to the previous year's week: counts as 1
      {2027, 1, 4, 1},    // first Monday of 2027
      {2027, 1, 11, 2},
      {2024, 12, 30, 1},  // Monday of 2025's week 1
      {2024, 6, 15, 24},
  };
  // Every date is given at noon, so only the date decides the week.
  for (const auto& c : cases)
    EXPECT_EQ(WeekNumber({c.y, c.m, c.d, 12, 0, 0, 0}), c.week) << c.y << "-" << c.m << "-" << c.d;
}
