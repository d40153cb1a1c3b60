/*
 * Runs a loaded script one statement at a time. ExecuteScript fills the system variables and hands
 * a copy of the lines to a TStatementLoop. Run pumps events before each line, so a cancel stops
 * the run between statements. RunLine repeats ALLPARAMS statements once per parameter, and Guarded
 * decides whether an error ends the run or is only logged. RunOnce expands the text, recognises
 * its keyword, echoes it, and then dispatches it: core statements first, the runner's family
 * handlers after.
 */
#include "runner/core/statement_loop.h"

#include "runner/core/history_files.h"
#include "runner/core/inline_functions.h"
#include "runner/core/runner_error.h"
#include "runner/core/script_oltavo.h"
#include "runner/core/substitution.h"
#include "runner/core/system_variables.h"
#include "runner/core/text_routines.h"
#include "support/date_time.h"
#include "support/text.h"

namespace runner {

using support::TKeyword;
using support::TKeywordFamily;
using support::TKeywordRow;

// System variables are set before the loop starts, so the first statement already sees the
// parameters, the history file names, the local directory and today's date.
void TScriptOltavo::ExecuteScript(std::vector<std::string>& lines) {
  TRunFacts facts;
  facts.parameters = CommandLine.Parameters();
  facts.logFileName = LogFileName;
  facts.oldLogFileName = OldLogFileName;
  facts.currentLocalDir = CurrentLocalDir;
  facts.today = support::NowLocal();
  SetSystemVariables(vars_, facts);
  TStatementLoop(*this, lines).Run();
}

TStatementLoop::TStatementLoop(TScriptOltavo& runner, std::vector<std::string> lines)
    : runner_(runner), lines_(std::move(lines)) {}

void TStatementLoop::Run() {
  // index_ starts at -1 and is raised before each line, so the test asks whether a next line
  // exists; an empty list runs nothing, because -1 < -1 fails.
  while (index_ < static_cast<LineIndex>(lines_.size()) - 1) {
    // A cancel, close or signal served here finishes the run, and the loop returns before the next
    // statement.
    if (runner_.PumpMessages()) return;
    ++index_;
    if (index_ >= static_cast<LineIndex>(lines_.size())) return;
    RunLine(support::Trim(lines_[static_cast<size_t>(index_)]));
  }
}

bool TStatementLoop::Guarded(std::string text) {
  try {
    RunOnce(std::move(text));
    return true;
  } catch (const std::exception& e) {
    // With error dialogs on, the error goes up to StartaTimer, which ends the run with it; with
    // them off, only this statement is lost and the loop goes on.
    if (runner_.ShowErrorDialogs) throw;
    runner_.Success = false;  // the run goes on, but IF SUCCESS must see the failure
    runner_.WriteTranscript(TranscriptKind::trAlways, std::string("   ---> Error: ") + e.what());
    return false;
  }
}

void TStatementLoop::RunLine(const std::string& line) {
  std::string text = line;
  support::JoinEquals(text);
  if (!support::StartsText("ALLPARAMS ", text)) {
    Guarded(std::move(text));
    return;
  }
  const std::string body = support::Trim(std::string_view(text).substr(10));
  const int count = static_cast<int>(runner_.CommandLine.Parameters().size());
  // Parameter 0 is never repeated: with three parameters the body runs for Param1 and Param2, each
  // copy with %%ALLPAR%% turned into that variable's marker for the expansion that follows.
  for (int k = 1; k < count; ++k) {
    const std::string param = "Param" + std::to_string(k);
    std::string one = ReplaceAll(body, "%%ALLPAR%%", "%%" + param + "%%");
    one = ReplaceAll(one, "%%NAMEPAR%%", FileNamePart(TrueCaseName(runner_.Vars().GetVar(param))));
    // An error drops the remaining repetitions.
    if (!Guarded(std::move(one)) || runner_.Finished()) return;
  }
}

std::string TStatementLoop::Expand(const std::string& text) {
  std::string out = text;
  const TWriteLine write = [this](TranscriptKind kind, const std::string& line) {
    runner_.WriteTranscript(kind, line);
  };
  // Each of up to three passes works on the previous pass's output; an error ends expansion with
  // the text as far as it got, and is reported only when it comes in the third pass.
  for (int pass = 1; pass <= 3; ++pass) {
    const std::string before = out;
    try {
      // Each step only acts on its own marker; most statements hold none, so the cheap
      // checks keep plain statements fast.
      if (out.find("%%") != std::string::npos)
        out = SubstituteVariables(out, runner_.Vars(), [this](const std::string& notice) {
          if (runawayReported_) return;
          runawayReported_ = true;
          runner_.WriteTranscript(TranscriptKind::trAlways, notice);
        });
      const bool call = out.find('(') != std::string::npos;
      if (call) {
        out = ApplyCaseFunctions(out);
        out = ApplyDateFunctions(out, write);
        out = ApplyFileNameFunctions(out, runner_.CurrentLocalDir);
      }
      if (out.find('[') != std::string::npos) out = ApplyDateTimeTokens(out, support::NowLocal());
      // '(' is looked for again because this pass's substitutions may have brought one in.
      if (call || out.find('(') != std::string::npos) {
        out = ApplySubstr(out);
        out = ApplyPosition(out);
        out = ApplyLength(out);
      }
      if (out.find("//") != std::string::npos) out = ApplyCharCodes(out);
    } catch (const std::exception& e) {
      if (pass == 3) runner_.WriteTranscript(TranscriptKind::trAlways, std::string("(") + e.what() + ")");
      break;
    }
    // The steps depend only on the text: a pass that changed nothing leaves nothing for the next.
    if (out == before) break;
  }
  return out;
}

void TStatementLoop::RunOnce(std::string text) {
  runawayReported_ = false;
  text = support::Trim(ReplaceAll(text, "%%NewLine%%", "\r"));
  // Comments (';') and labels (':') are left unexpanded.
  if (!text.empty() && text[0] != ';' && text[0] != ':') text = Expand(text);
  if (text.empty()) text.assign(1, ';');  // (assigning a literal trips a GCC 12 false warning)
  const TKeywordRow* row = support::RecognizeKeyword(text);
  if (row == nullptr) return;  // unknown statements do nothing, silently
  Echo(*row, text);
  Dispatch(*row, text);
}

void TStatementLoop::Echo(const TKeywordRow& row, const std::string& text) {
  switch (row.echo) {
    case support::TEcho::Statement:
      runner_.WriteTranscript(TranscriptKind::trCommand, " " + text);
      break;
    case support::TEcho::Placeholder:
      runner_.WriteTranscript(TranscriptKind::trCommand, std::string(row.placeholder));
      break;
    case support::TEcho::None:
      break;
  }
  // NEXT also echoes its full text, whatever its row's echo setting.
  if (row.keyword == TKeyword::NEXT) runner_.WriteTranscript(TranscriptKind::trCommand, text);
}

void TStatementLoop::Dispatch(const TKeywordRow& row, const std::string& text) {
  // Core statements take precedence; any other goes to its family's handler, and a family without
  // one does nothing.
  if (RunCoreStatement(row, text)) return;
  runner_.RunCommand(row, text);
}

}  // namespace runner
