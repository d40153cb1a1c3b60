#pragma once
// The interpreter: walks the statement list from top to bottom, expands each statement
// (variables, inline functions, date tokens; three passes), recognises its keyword, echoes it,
// and runs it. Control flow moves the statement index; there is no call stack.
// Tests: tests/runner/statement_loop_test.cpp, tests/scripts/ (whole scripts through corvane)
#include <array>
#include <string>
#include <vector>

#include "runner/core/script_loader.h"
#include "support/script_keywords.h"

namespace runner {

class TScriptOltavo;

struct TForLoopRecord {
  bool Active = false;
  std::string VarName;
  long long StartValue = 0;  // start - 1
  long long EndValue = 0;
  LineIndex LoopIndex = 0;  // the FOR line
};

class TStatementLoop {
 public:
  TStatementLoop(TScriptOltavo& runner, std::vector<std::string> lines);
  // Runs to the end of the list or until the run is cancelled; an error escapes only while
  // error dialogs are on.
  void Run();

  // The three expansion passes (exposed for tests).
  std::string Expand(const std::string& text);

 private:
  void RunLine(const std::string& line);
  // Runs one statement; an error is logged and false returned while error dialogs are off.
  bool Guarded(std::string text);
  void RunOnce(std::string text);
  void Echo(const support::TKeywordRow& row, const std::string& text);
  void Dispatch(const support::TKeywordRow& row, const std::string& text);
  bool RunCoreStatement(const support::TKeywordRow& row, const std::string& text);

  // Control statements.
  void If(const std::string& text);
  void Goto(const std::string& argument);
  void StartForLoop(const std::string& text);
  void NextForLoop(const std::string& argument);
  void IncludeAtRunTime(const std::string& text);

  // Small statements of the core.
  void WaitSecondsStatement(const std::string& argument);
  void Sleep(const std::string& argument);
  void Beep(const std::string& argument);
  void SetErrorDialogs(bool show);
  void Log(const std::string& argument);
  void NumVariable(const std::string& text);
  void Let(const std::string& text);

  TScriptOltavo& runner_;
  std::vector<std::string> lines_;
  LineIndex index_ = -1;
  std::array<TForLoopRecord, 10> forSlots_{};
  bool runawayReported_ = false;  // one notice per statement
};

}  // namespace runner
