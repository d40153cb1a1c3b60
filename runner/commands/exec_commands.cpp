// LOCAL-EXEC and LOCAL-EXECANDWAIT: start a local program without a shell; the first waits
// until it has started, the second until it has ended. Both waits serve the loop, so Cancel
// and signals end them. A bare program name is taken in the current local folder unless the
// second argument is "usepath", which searches PATH. The exit code is not kept.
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

void Exec(runner::TScriptOltavo& runner, const std::string& argument, bool wait) {
  const auto [command, option] = runner::SplitTwoArgs(argument);
  const bool usePath = support::LowerCase(support::Trim(option)) == "usepath";
  // The command may hold arguments: only the program itself goes to the local folder, and
  // it stays one argument even when the folder's name has blanks.
  std::vector<std::string> args = support::SplitCommandLine(command);
  if (!usePath && !args.empty()) args[0] = runner::MakeLocalPath(args[0], runner.CurrentLocalDir);
  std::string program;  // as the transcript shows it
  for (const std::string& arg : args) program += (program.empty() ? "" : " ") + arg;

  support::TProcess process(support::PostTo(runner.Loop()));
  process.Command = support::JoinCommandLine(args);
  process.Wait = wait;
  process.SearchPath = usePath;
  bool done = false;
  process.OnFinished = [&done](std::uint32_t) { done = true; };
  if (args.empty()) {
    runner.Success = false;
  } else {
    (void)process.Execute();
    runner.WaitFor([&] { return done; });
    runner.Success = done && !process.StartFailed();
  }
  runner.WriteTranscript(
      TranscriptKind::trExecution,
      (runner.Success ? "   ---> Local Executed : " : "   ---> Local Execute failed : ") + program);
}

}  // namespace

bool RunExecStatement(runner::TScriptOltavo& runner, TKeyword keyword,
                      const std::string& argument) {
  if (keyword == TKeyword::LOCAL_EXEC)
    Exec(runner, argument, false);
  else if (keyword == TKeyword::LOCAL_EXECANDWAIT)
    Exec(runner, argument, true);
  else
    return false;
  return true;
}

}  // namespace runner_commands
