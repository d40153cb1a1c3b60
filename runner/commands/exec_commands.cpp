// LOCAL-EXEC and LOCAL-EXECANDWAIT: start a local program without a shell; the first waits
// until it has started, the second until it has ended. Both waits serve the loop, so Cancel
// and signals end them. A bare program name is taken in the current local folder unless the
// second argument is "usepath", which searches PATH. The exit code is not kept. A cancelled
// LOCAL-EXECANDWAIT stops the program it waits for.
#include <algorithm>
#include <chrono>

#include "runner/commands/system_family.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "support/command_split.h"
#include "support/process.h"
#include "support/text.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

// How long a cancelled program has from SIGTERM to SIGKILL.
constexpr std::chrono::seconds kStopGrace{2};

// The command line as it runs, for the transcript: an argument with blanks or quotes (or an
// empty one) in the quotes that group it, an inner quote doubled, so the line splits back
// into the very arguments the program got.
std::string ShownCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    const bool quote = arg.empty() || std::any_of(arg.begin(), arg.end(), [](char c) {
                         return static_cast<unsigned char>(c) <= ' ' || c == '"';
                       });
    if (!line.empty()) line += ' ';
    line += quote ? support::JoinCommandLine({arg}) : arg;
  }
  return line;
}

void Exec(runner::TScriptOltavo& runner, const std::string& argument, bool wait) {
  const auto [command, option] = runner::SplitTwoArgs(argument);
  const bool usePath = support::LowerCase(support::Trim(option)) == "usepath";
  // The command may hold arguments: only the program itself goes to the local folder, and
  // it stays one argument even when the folder's name has blanks.
  std::vector<std::string> args = support::SplitCommandLine(command);
  if (!usePath && !args.empty()) args[0] = runner::MakeLocalPath(args[0], runner.CurrentLocalDir);
  const std::string shown = ShownCommandLine(args);

  support::TProcess process(runner.Loop());
  process.Command = support::JoinCommandLine(args);
  process.Wait = wait;
  process.SearchPath = usePath;
  bool done = false;
  process.OnFinished = [&done](std::uint32_t) { done = true; };
  runner.Success = !args.empty() && process.Execute().Ok();
  if (runner.Success) runner.WaitFor([&] { return done; });
  if (runner.Success && wait && !done) {
    // Cancelled while the program runs: it must not outlive the wait unseen.
    process.Stop(kStopGrace);
    runner.Success = false;
    runner.WriteTranscript(TranscriptKind::trExecution,
                           "   ---> Local Execute cancelled, program stopped : " + shown);
    return;
  }
  runner.WriteTranscript(
      TranscriptKind::trExecution,
      (runner.Success ? "   ---> Local Executed : " : "   ---> Local Execute failed : ") + shown);
}

}  // namespace

std::span<const TStatementRow> ExecStatements() {
  static constexpr TStatementRow kRows[] = {
      {.keyword = TKeyword::LOCAL_EXEC, .run = [](const TStatementCall& c) { Exec(c.runner, c.argument, false); }},
      {.keyword = TKeyword::LOCAL_EXECANDWAIT,
       .run = [](const TStatementCall& c) { Exec(c.runner, c.argument, true); }},
  };
  return kRows;
}

}  // namespace runner_commands
