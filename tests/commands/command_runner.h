#pragma once
// Test helper for command families: a runner object with the console front end writing into
// a scratch file, its current local folder in a temporary folder, every family registered;
// statements run one by one as the statement loop hands them over.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runner/commands/command_families.h"
#include "runner/commands/ftp_connection.h"
#include "runner/core/script_oltavo.h"
#include "runner/ui/console_front_end.h"
#include "support/event_loop.h"
#include "test_support/temp_dir.h"

namespace testing_support {

struct TCommandRunner {
  TTempDir dir;
  std::FILE* sink = std::tmpfile();
  support::TEventLoop loop;
  runner_ui::TConsoleFrontEnd ui{sink, sink};
  runner::TScriptOltavo runner{loop, ui, runner::TCommandLine::Parse(2, Argv()), "1"};

  static const char* const* Argv() {
    static const char* const argv[] = {"corvane", "job.ftp", nullptr};
    return argv;
  }
  TCommandRunner() {
    runner_commands::RegisterCommandFamilies(runner);
    runner.CurrentLocalDir = dir.Str();
  }
  ~TCommandRunner() { std::fclose(sink); }

  // Runs one statement; the Success it leaves ("ok" or "failed"), or "error: message" for a
  // statement error.
  std::string Do(const std::string& statement) {
    runner.Success = true;
    const support::TKeywordRow* row = support::RecognizeKeyword(statement);
    EXPECT_NE(row, nullptr) << statement;
    try {
      if (row != nullptr) runner.RunCommand(*row, statement);
    } catch (const std::exception& e) {
      return std::string("error: ") + e.what();
    }
    return runner.Success ? "ok" : "failed";
  }
  // The run's FTP connection (the families keep it; it answers the runner's condition queries).
  runner_commands::TFtpConnection& Ftp() {
    return dynamic_cast<runner_commands::TFtpConnection&>(runner.ConditionContext().Queries);
  }
  std::string File(const std::string& name) { return TTempDir::ReadFile(dir.Str() + "/" + name); }
  // A script variable: text, or a number of the evaluator (the listings' counts and sizes).
  std::string Var(const std::string& name) { return runner.Vars().GetVar(name); }
  double Number(const std::string& name) { return runner.Vars().Numbers().GetVariable(name); }
  // Everything the front end printed so far (the transcript lines).
  std::string Output() {
    std::fflush(sink);
    std::string text;
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;) text += static_cast<char>(c);
    std::fseek(sink, 0, SEEK_END);
    return text;
  }
};

struct TStep {
  std::string statement;
  std::string outcome;
};

inline void RunSteps(TCommandRunner& r, const std::vector<TStep>& steps) {
  for (const TStep& step : steps) EXPECT_EQ(r.Do(step.statement), step.outcome) << step.statement;
}

}  // namespace testing_support
