// IF, ELSE, GOTO, FOR, NEXT and run-time #INCLUDE: statements that move the statement index.
#include <cmath>

#include "runner/core/conditions.h"
#include "runner/core/numbers.h"
#include "runner/core/runner_error.h"
#include "runner/core/script_oltavo.h"
#include "runner/core/statement_loop.h"
#include "runner/core/text_routines.h"
#include "support/text.h"

namespace runner {

void TStatementLoop::If(const std::string& text) {
  const std::string condition = text.size() > 3 ? text.substr(3) : std::string();
  TConditionContext context = runner_.ConditionContext();
  bool holds = false;
  try {
    holds = EvaluateCondition(condition, context);
  } catch (const std::exception&) {
    // A condition that cannot be evaluated is false: the guarded lines must not run when the
    // error is only logged (NODIALOGS).
    index_ = SkipToElseOrEndif(lines_, index_);
    throw;
  }
  if (!holds) index_ = SkipToElseOrEndif(lines_, index_);
}

void TStatementLoop::Goto(const std::string& argument) {
  const LineIndex target = FindLabel(lines_, SplitTwoArgs(argument).first);
  if (target >= 0) index_ = target;
}

void TStatementLoop::StartForLoop(const std::string& statement) {
  const std::string text = support::LowerCase(support::Trim(statement));
  runner_.WriteTranscript(TranscriptKind::trExecution, "For loop statemnent starts: " + text);
  const auto problem = [this] {
    runner_.WriteTranscript(TranscriptKind::trAlways, "   ---> Error: FOR Loop problem !");
  };
  const std::string rest = support::ReplaceText(text, "for ", "");
  const size_t eq = rest.find('=');
  if (eq == std::string::npos) return problem();
  const std::string var = support::Trim(std::string_view(rest).substr(0, eq));
  if (var.empty()) return problem();
  if (!runner_.Vars().IsNumVar(var)) {
    std::string error;
    if (!runner_.Vars().SetNumVar(var, 0, error)) throw ERunnerError(error);
  }
  const size_t to = rest.find("to", eq + 1);
  if (to == std::string::npos) return problem();
  long long start = 0, end = 0;
  // The character after "to" goes with it ("to " or "to5").
  if (!support::TryParseInt(std::string_view(rest).substr(eq + 1, to - eq - 1), start) ||
      !support::TryParseInt(to + 3 <= rest.size() ? std::string_view(rest).substr(to + 3) : "", end) ||
      start > end)
    return problem();
  size_t slot = forSlots_.size() - 1;  // all busy: the last one is reused
  for (size_t i = 0; i < forSlots_.size(); ++i)
    if (!forSlots_[i].Active) {
      slot = i;
      break;
    }
  forSlots_[slot] = TForLoopRecord{true, var, start - 1, end, index_};
  std::string error;
  runner_.Vars().Numbers().SetVariable(var, static_cast<double>(start), error);
}

void TStatementLoop::NextForLoop(const std::string& argument) {
  const std::string var = SplitTwoArgs(argument).first;
  runner_.WriteTranscript(TranscriptKind::trExecution, "For Loop NEXT statement: " + var);
  size_t slot = forSlots_.size() - 1;
  for (size_t i = forSlots_.size(); i-- > 0;)
    if (support::SameText(forSlots_[i].VarName, var)) {
      slot = i;
      break;
    }
  INumberEvaluator& numbers = runner_.Vars().Numbers();
  const double value = Evaluate(numbers, var + "+1");
  std::string error;
  numbers.SetVariable(var, value, error);
  TForLoopRecord& record = forSlots_[slot];
  // A slot that never held a loop has no FOR line to go back to (jumping to line 0 would
  // restart the script without end).
  if (record.VarName.empty()) return;
  if (std::trunc(value) > static_cast<double>(record.EndValue)) record.Active = false;
  else index_ = record.LoopIndex;
}

void TStatementLoop::IncludeAtRunTime(const std::string& text) {
  runner::IncludeAtRunTime(lines_, text, index_, runner_.Includes());
  DecodeScrambledSegments(lines_, index_);
}

}  // namespace runner
