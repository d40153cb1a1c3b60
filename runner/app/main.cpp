// corvane: runs one script file. Without a display it uses the console front end.
#include <chrono>

#include "app/version.h"
#include "runner/core/command_line.h"
#include "runner/core/script_oltavo.h"
#include "runner/ui/console_front_end.h"
#include "support/event_loop.h"

int main(int argc, char** argv) {
  if (argc < 2) return 0;  // nothing to run, nothing to say
  support::TEventLoop loop;
  loop.InstallSignalHandlers();
  runner_ui::TConsoleFrontEnd ui;
  runner::TScriptOltavo runner(loop, ui, runner::TCommandLine::Parse(argc, argv), CORVANE_VERSION);
  if (!runner.FormCreate()) return runner.ProcessExitCode();
  while (!runner.Finished()) {
    loop.PumpOnce(support::PumpMode::All, 1000);
    if (loop.Ending() && !runner.Finished()) runner.Button1Click(true);
  }
  return runner.ProcessExitCode();
}
