// corvane: runs one script file. With a display that Qt can open it shows the runner window;
// without one it uses the console front end.
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/version.h"
#include "runner/commands/command_families.h"
#include "runner/core/command_line.h"
#include "runner/core/script_oltavo.h"
#include "runner/ui/console_front_end.h"
#include "support/event_loop.h"
#if CORVANE_WITH_QT
#include "runner/ui/qt/qt_start.h"
#endif

int main(int argc, char** argv) {
  if (argc < 2) return 0;  // nothing to run, nothing to say
  if (const auto info = runner::InfoOptionText(argv[1], CORVANE_VERSION)) {
    std::fputs(info->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
#if CORVANE_WITH_QT
  // Asked first: the probe forks, which wants a process without threads.
  const bool desktop = runner_ui_qt::DisplayUsable();
#endif
  support::TEventLoop loop;
  loop.InstallSignalHandlers();
  std::unique_ptr<runner_ui::IFrontEnd> ui;
#if CORVANE_WITH_QT
  if (desktop) ui = runner_ui_qt::MakeQtFrontEnd(loop);
#endif
  if (!ui) ui = std::make_unique<runner_ui::TConsoleFrontEnd>(stdout, stderr, &loop);
  runner::TScriptOltavo runner(loop, *ui, runner::TCommandLine::Parse(argc, argv), CORVANE_VERSION);
  runner_commands::RegisterCommandFamilies(runner);
  if (!runner.FormCreate()) return runner.ProcessExitCode();
  while (!runner.Finished()) {
    loop.PumpOnce(support::PumpMode::All, 1000);
    if (loop.Ending() && !runner.Finished()) runner.Button1Click(true);
  }
  return runner.ProcessExitCode();
}
