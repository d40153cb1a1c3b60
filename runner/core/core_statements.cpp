// The statements the runner core carries out itself: waits, beeps, error-dialog switches, the
// transcript statements and the variable declarations. Everything else goes to its family.
#include <time.h>

#include <cerrno>

#include "runner/core/conditions.h"
#include "runner/core/numbers.h"
#include "runner/core/runner_error.h"
#include "runner/core/script_oltavo.h"
#include "runner/core/statement_loop.h"
#include "runner/core/text_routines.h"
#include "runner/ui/front_end.h"
#include "support/text.h"

namespace runner {

using support::TKeyword;
using support::TKeywordFamily;
using support::TKeywordRow;

namespace {

// Any text TryParseInt rejects, empty included, gives the fallback instead of an error.
long long IntegerOr(const std::string& token, long long fallback) {
  long long v = 0;
  return support::TryParseInt(token, v) ? v : fallback;
}

}  // namespace

// Returns false for rows of the other families so the caller can pass them on. For the four core
// families it runs the matching kRows entry and returns true, even when no entry matches and
// nothing runs.
bool TStatementLoop::RunCoreStatement(const TKeywordRow& row, const std::string& text) {
  switch (row.family) {
    case TKeywordFamily::Loader:
    case TKeywordFamily::Variables:
    case TKeywordFamily::Control:
    case TKeywordFamily::Transcript:
      break;
    case TKeywordFamily::Window:
    case TKeywordFamily::Connection:
    case TKeywordFamily::Transfer:
    case TKeywordFamily::Tree:
    case TKeywordFamily::FileOps:
    case TKeywordFamily::Http:
    case TKeywordFamily::Mail:
    case TKeywordFamily::Archive:
    case TKeywordFamily::Storage:
    case TKeywordFamily::System:
    case TKeywordFamily::Conditional:
    case TKeywordFamily::Listing:
      return false;
  }
  // The core's own rows: what each keyword runs with the expanded statement (`t`) and what
  // follows its keyword (`a`). Comments, labels, ENDIF, CHARVARIABLE, REALVARIABLE and a
  // doubled ALLPARAMS do nothing.
  using TRun = void (*)(TStatementLoop& loop, const std::string& t, const std::string& a);
  struct TCoreRow {
    TKeyword keyword;
    TRun run;
  };
  // A capture-free lambda converts to TRun, so the do-nothing rows share this one callable.
  static constexpr TRun kNothing = [](TStatementLoop&, const std::string&, const std::string&) {};
  // The table is searched linearly and the search stops at the first entry with the keyword.
  static constexpr TCoreRow kRows[] = {
      {TKeyword::IF, [](TStatementLoop& l, const std::string& t, const std::string&) { l.If(t); }},
      {TKeyword::ELSE,
       [](TStatementLoop& l, const std::string&, const std::string&) { l.index_ = SkipToEndif(l.lines_, l.index_); }},
      {TKeyword::GOTO, [](TStatementLoop& l, const std::string&, const std::string& a) { l.Goto(a); }},
      {TKeyword::FOR, [](TStatementLoop& l, const std::string& t, const std::string&) { l.StartForLoop(t); }},
      {TKeyword::NEXT, [](TStatementLoop& l, const std::string&, const std::string& a) { l.NextForLoop(a); }},
      {TKeyword::INCLUDE, [](TStatementLoop& l, const std::string& t, const std::string&) { l.IncludeAtRunTime(t); }},
      {TKeyword::WAITSECONDS,
       [](TStatementLoop& l, const std::string&, const std::string& a) { l.WaitSecondsStatement(a); }},
      {TKeyword::SLEEP, [](TStatementLoop& l, const std::string&, const std::string& a) { l.Sleep(a); }},
      {TKeyword::BEEP, [](TStatementLoop& l, const std::string&, const std::string& a) { l.Beep(a); }},
      {TKeyword::NODIALOGS, [](TStatementLoop& l, const std::string&, const std::string&) { l.SetErrorDialogs(false); }},
      {TKeyword::SHOWDIALOGS, [](TStatementLoop& l, const std::string&, const std::string&) { l.SetErrorDialogs(true); }},
      {TKeyword::LOG, [](TStatementLoop& l, const std::string&, const std::string& a) { l.Log(a); }},
      {TKeyword::CLEARLOG,
       [](TStatementLoop& l, const std::string&, const std::string&) { l.runner_.Transcript().ClearScreen(); }},
      {TKeyword::SKIPLOGGING,
       [](TStatementLoop& l, const std::string&, const std::string&) { l.runner_.Transcript().SkipLoggingFromNowOn(); }},
      {TKeyword::SKIPCOMMANDLOG,
       [](TStatementLoop& l, const std::string&, const std::string&) { l.runner_.Transcript().SetSkipCommandLog(); }},
      {TKeyword::SKIPEXECUTIONLOG,
       [](TStatementLoop& l, const std::string&, const std::string&) { l.runner_.Transcript().SetSkipExecutionLog(); }},
      {TKeyword::SKIPRESULTLOG,
       [](TStatementLoop& l, const std::string&, const std::string&) { l.runner_.Transcript().SetSkipResultLog(); }},
      {TKeyword::NUMVARIABLE, [](TStatementLoop& l, const std::string& t, const std::string&) { l.NumVariable(t); }},
      {TKeyword::LET, [](TStatementLoop& l, const std::string& t, const std::string&) { l.Let(t); }},
      {TKeyword::COMMENT, kNothing},
      {TKeyword::LABEL, kNothing},
      {TKeyword::ENDIF, kNothing},
      {TKeyword::CHARVARIABLE, kNothing},
      {TKeyword::REALVARIABLE, kNothing},
      {TKeyword::ALLPARAMS, kNothing},
  };
  // The argument is cut after the length of the row's keyword text and trimmed. For "WAITSECONDS
  // 5" the lambdas receive "5" as a.
  const std::string argument = support::Trim(std::string_view(text).substr(row.text.size()));
  for (const TCoreRow& core : kRows)
    if (core.keyword == row.keyword) {
      core.run(*this, text, argument);
      break;
    }
  return true;
}

void TStatementLoop::WaitSecondsStatement(const std::string& argument) {
  const std::string n = SplitTwoArgs(argument).first;
  // The transcript shows the argument as written even when it is not a number, and then no wait
  // follows.
  runner_.WriteTranscript(TranscriptKind::trAlways, "   ---> Waiting " + n + " seconds...");
  long long seconds = 0;
  if (support::TryParseInt(n, seconds)) runner_.WaitSeconds(seconds);
}

void TStatementLoop::Sleep(const std::string& argument) {
  // Blocks without serving events, but never longer than asked; a signal ends it early.
  const long long ms = IntegerOr(SplitTwoArgs(argument).first, 0);
  // Zero, negative or unparsable values return at once.
  if (ms <= 0) return;
  // For example, 2500 ms becomes 2 s and 500000000 ns.
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep writes the remaining time back into left, so each restart after a signal sleeps only
  // what is left. The loop stops once the runner's loop reports it is ending, or on any error
  // other than EINTR.
  while (nanosleep(&left, &left) != 0 && errno == EINTR && !runner_.Loop().Ending()) {
  }
}

void TStatementLoop::Beep(const std::string& argument) {
  // A missing or unparsable first argument gives 100; the second value passed is always 300.
  runner_.Ui().Beep(static_cast<int>(IntegerOr(SplitTwoArgs(argument).first, 100)), 300);
}

void TStatementLoop::SetErrorDialogs(bool show) {
  // Pending events are served before the flag changes and the line is written.
  runner_.PumpMessages();
  runner_.ShowErrorDialogs = show;
  runner_.WriteTranscript(TranscriptKind::trExecution, show ? "   ---> Error dialogs will be shown"
                                                            : "   ---> No error dialogs will be shown");
}

void TStatementLoop::Log(const std::string& argument) {
  // Only the first of the split arguments is logged and shown; anything after it is dropped.
  const std::string text = SplitTwoArgs(argument).first;
  runner_.Transcript().Log(text);
  runner_.Ui().SetStatus("LOG: " + text);
}

void TStatementLoop::NumVariable(const std::string& text) {
  // 11 is the length of "NUMVARIABLE". "NUMVARIABLE count" declares "count" with 0, while the bare
  // keyword passes an empty name to SetNumVar.
  const std::string name = support::Trim(text.size() > 11 ? text.substr(11) : std::string());
  std::string error;
  if (!runner_.Vars().SetNumVar(name, 0, error)) throw ERunnerError(error);
}

void TStatementLoop::Let(const std::string& text) {
  const size_t eq = text.find('=');
  // Without "=", the value is empty and substr(0, npos) below keeps the whole text as the left
  // side.
  const std::string value = StripQuotes(eq == std::string::npos ? "" : text.substr(eq + 1));
  const std::string left = support::Trim(text.substr(0, eq));
  // The first three characters ("LET") are dropped and the name upper-cased: "let total = 1+2"
  // names "TOTAL".
  const std::string name = support::UpperCase(support::Trim(left.size() > 3 ? left.substr(3) : ""));
  TVariableStore& vars = runner_.Vars();
  if (vars.IsNumVar(name)) {
    std::string expression;
    // Every blank is removed before evaluation, so "1 + 2" reaches Evaluate as "1+2".
    for (char c : value)
      if (c != ' ') expression += c;
    const double result = Evaluate(vars.Numbers(), expression);
    std::string error;
    vars.Numbers().SetVariable(name, result, error);
  } else {
    TConditionContext context = runner_.ConditionContext();
    // Any other name gets the operand's text. "LET s = success" stores "True" or "False", and an
    // integer literal keeps its written digits, such as "007".
    vars.SetVar(name, EvaluateOperand(value, context).Value);
  }
}

}  // namespace runner
