#include "runner/core/script_oltavo.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "runner/core/history_files.h"
#include "runner/core/numbers.h"
#include "runner/core/runner_error.h"
#include "runner/core/script_loader.h"
#include "runner/core/window_directives.h"
#include "runner/ui/front_end.h"
#include "support/text.h"
#include "support/wait_for.h"

namespace runner {

namespace {

std::string CurrentDirectory() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

}  // namespace

TScriptOltavo::TScriptOltavo(support::TEventLoop& loop, runner_ui::IFrontEnd& ui,
                             TCommandLine commandLine, std::string version)
    : CommandLine(std::move(commandLine)),
      loop_(loop),
      ui_(ui),
      version_(std::move(version)),
      transcript_(&ui),
      userWindows_(ui),
      dialWindow_(loop, ui),
      starta_(loop, 100, [this] { StartaTimer(); }),
      halta_(loop, 1000, [this] { HaltaTimer(); }),
      holdup_(loop, 30000, [this] { HoldupTimer(); }) {
  ScriptPath = CommandLine.args.empty() ? std::string() : CommandLine.ScriptPath();
  vars_.Numbers().OnParserError = [this](const std::string& message) {
    NumbersParserError([this](TranscriptKind kind, const std::string& text) { WriteTranscript(kind, text); },
                       message);
  };
  // The three timers wait until the lifecycle starts them.
  starta_.SetEnabled(false);
  halta_.SetEnabled(false);
  holdup_.SetEnabled(false);
}

TScriptOltavo::~TScriptOltavo() { ui_.SetHandlers({}); }

bool TScriptOltavo::FormCreate() {
  TScriptFile file = LoadScriptLines(ScriptPath);
  if (!file.Ok) {
    // No window yet and no run: the user learns why, and nothing is executed.
    ui_.ShowStartError("Cannot read the script " + ScriptPath + ": " + file.Error);
    Finish(kExitScriptUnreadable);
    return false;
  }
  const TWindowDirectives directives = ScanWindowDirectives(file.Lines);
  SetWindowMode(directives.WindowMode);
  StartedHidden = (CommandLine.CommandLineFlags & kSwitchHide) != 0 || directives.HideApp;
  CurrentLocalDir = CurrentDirectory();
  ShowErrorDialogs = true;
  Success = true;
  ScriptLines = std::move(file.Lines);
  ui_.SetHandlers({.Cancel = [this] { Button1Click(); }, .Close = [this] { FormClose(); }});
  if (!StartedHidden) ui_.ShowRunnerWindow();
  starta_.SetEnabled(true);
  return true;
}

void TScriptOltavo::StartaTimer() {
  starta_.SetEnabled(false);
  if (Finished()) return;
  state_ = TRunState::Running;
  transcript_.ResetSkipLogging();
  LogFileName = HistoryFileName(ScriptPath);
  OldLogFileName = OldHistoryFileName(ScriptPath);
  RotateHistory(LogFileName, OldLogFileName);
  transcript_.SetLogFileName(LogFileName);
  transcript_.ClearScreen();
  ScriptName = FileNamePart(ScriptPath);
  try {
    WriteStartBanner();
  } catch (const std::exception& e) {
    // Without a history file the run would leave no trace: report it and run nothing.
    ui_.ShowStartError(e.what());
    Finish(ReadExitCode(true));
    return;
  }
  includes_ = MakeIncludeContext(ScriptPath, [this](const std::string& line) {
    WriteTranscript(TranscriptKind::trAlways, line);
  });
  try {
    PreprocessScript(ScriptLines, includes_);
    ui_.SetBusy(BusyVisible);
    ExecuteScript(ScriptLines);
    if (!Finished()) state_ = TRunState::Ended;
  } catch (const std::exception& e) {
    ErrorEnd(e.what());
  }
  if (Finished()) return;  // cancelled inside the run
  HangUpScriptDial();
  WriteEndBanner();
  ui_.SetBusy(false);
  ShowAppAgain();
  if (Finished()) return;
  if (ui_.HasWindow()) halta_.SetEnabled(true);  // keep the window readable for a moment
  else Finish(ReadExitCode(failed_));
}

void TScriptOltavo::WriteStartBanner() {
  WriteTranscript(TranscriptKind::trExecution, "**** " + DateStamp() + ": Start script " +
                                                   ScriptName + " ** (V:" + support::Trim(version_) +
                                                   ") **");
  WriteTranscript(TranscriptKind::trAlways, "");
}

void TScriptOltavo::WriteEndBanner() {
  try {
    WriteTranscript(TranscriptKind::trAlways, "");
    WriteTranscript(TranscriptKind::trExecution,
                    "**** " + DateStamp() + ": End script " + ScriptName + " ****");
    WriteTranscript(TranscriptKind::trExecution, "");
  } catch (const std::exception&) {
    // The ending goes on; the screen already shows what could not be written.
  }
}

void TScriptOltavo::ErrorEnd(const std::string& message) {
  failed_ = true;
  if (!Finished()) state_ = TRunState::Ended;
  holdup_.SetEnabled(true);
  try {
    WriteTranscript(TranscriptKind::trAlways, "Error: " + message);
  } catch (const std::exception&) {
  }
  // The FTP engine's connection is closed here once it exists.
  HangUpScriptDial();
}

void TScriptOltavo::ShowAppAgain() {
  // An application the script hid comes back for the end, unless the user asked for a hidden
  // run from the start.
  if (StartedHidden || !AppHidden) return;
  AppHidden = false;
  ui_.ShowApplication(runner_ui::TAppShow::ShowApp);
  PumpMessages();
  PumpMessages();
}

void TScriptOltavo::HaltaTimer() {
  halta_.SetEnabled(false);
  // The window stays up about a second more, with its events still served.
  support::WaitFor(loop_, [] { return false; }, {.Deadline = support::Clock::now() + std::chrono::seconds(1)});
  ExitRunner();
}

void TScriptOltavo::HoldupTimer() {
  HangUpScriptDial();
  Finish(ReadExitCode(true));
}

void TScriptOltavo::HangUpScriptDial() {
  if (ScriptDialed) (void)dialWindow_.HangUpConnection(false);
}

void TScriptOltavo::Button1Click(bool fromSignal) {
  if (Finished()) return;
  if (!fromSignal && support::LowerCase(vars_.GetVar("CONFIRMCANCEL")) == "true") {
    const std::string question = "Do you really want to cancel the execution ?";
    if (!ui_.Confirm(question)) {
      try {
        WriteTranscript(TranscriptKind::trAlways, question + " No");
      } catch (const std::exception&) {
      }
      return;
    }
  }
  // A click while the ended run's window lingers only closes it sooner: the run's result
  // stands.
  if (state_ != TRunState::Ended) failed_ = true;
  // The engine's transfer and the mail client are cancelled here once they exist.
  Finish(ReadExitCode(failed_), TRunState::CancelRequested);
}

void TScriptOltavo::FormClose() {
  if (Finished()) return;
  if (state_ != TRunState::Ended) failed_ = true;  // closed in the middle of the run: as cancelled
  Finish(ReadExitCode(failed_), TRunState::Closing);
}

void TScriptOltavo::ExitRunner() { Finish(ReadExitCode(failed_)); }

bool TScriptOltavo::Finished() const {
  switch (state_) {
    case TRunState::Loaded:
    case TRunState::Running:
    case TRunState::Ended:
      return false;
    case TRunState::Finished:
    case TRunState::Closing:
    case TRunState::CancelRequested:
      return true;
  }
  return true;
}

void TScriptOltavo::Finish(int code, TRunState how) {
  starta_.SetEnabled(false);
  halta_.SetEnabled(false);
  holdup_.SetEnabled(false);
  if (Finished()) return;  // the first ending stands, with its exit code
  state_ = how;
  exitCode_ = code;
}

int TScriptOltavo::ReadExitCode(bool failed) const {
  // NUMVARIABLE ExitCode keeps its value in the math evaluator, not among the texts.
  if (vars_.IsNumVar("ExitCode")) {
    const double number = vars_.GetNumVar("ExitCode");
    if (!std::isfinite(number) || number != std::trunc(number)) return 0;
    return number < 0 || number > 255 ? 255 : static_cast<int>(number);
  }
  const std::string text = support::Trim(vars_.GetVar("ExitCode"));
  if (text.empty()) return failed ? 1 : 0;
  long long value = 0;
  if (support::TryParseInt(text, value)) return value < 0 || value > 255 ? 255 : static_cast<int>(value);
  // A whole number too long for 64 bits is still outside 0..255.
  const size_t digits = text[0] == '-' || text[0] == '+' ? 1 : 0;
  const bool whole = text.size() > digits &&
                     text.find_first_not_of("0123456789", digits) == std::string::npos;
  return whole ? 255 : 0;
}

void TScriptOltavo::WaitSeconds(long long seconds) {
  WaitMilliseconds(seconds > LLONG_MAX / 1000 ? LLONG_MAX : seconds * 1000);
}

void TScriptOltavo::WaitMilliseconds(long long ms) {
  if (ms <= 0) return;
  // A wait longer than the clock can count lasts until the run ends, instead of overflowing
  // into a deadline already past.
  const support::Clock::time_point now = support::Clock::now();
  const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(support::Clock::time_point::max() - now);
  const std::chrono::milliseconds wait(ms);
  const support::Clock::time_point deadline = wait >= room ? support::Clock::time_point::max() : now + wait;
  support::WaitFor(loop_, [] { return false; }, {.Deadline = deadline, .Stop = [this] { return Finished(); }});
  PumpMessages();  // a signal that ended the wait cancels the run now
}

void TScriptOltavo::WaitFor(const std::function<bool()>& done) {
  support::WaitFor(loop_, done, {.Stop = [this] { return Finished(); }});
  PumpMessages();
}

void TScriptOltavo::SetWindowMode(int mode) {
  if (mode == WindowMode) return;
  WindowMode = mode;
  ui_.SetWindowMode(mode);
}

void TScriptOltavo::SetCommandHandler(support::TKeywordFamily family, TCommandHandler handler) {
  handlers_.at(static_cast<size_t>(family)) = std::move(handler);
}

void TScriptOltavo::RunCommand(const support::TKeywordRow& row, const std::string& statement) {
  const TCommandHandler& handler = handlers_.at(static_cast<size_t>(row.family));
  if (handler) handler(*this, row, statement);
}

TConditionContext TScriptOltavo::ConditionContext() {
  return TConditionContext{vars_, Success,
                           [this](TranscriptKind kind, const std::string& text) { WriteTranscript(kind, text); },
                           *queries_};
}

void TScriptOltavo::WriteTranscript(TranscriptKind kind, const std::string& text) {
  transcript_.WriteTranscript(kind, text);
}

bool TScriptOltavo::PumpMessages() {
  loop_.PumpOnce(support::PumpMode::All, 0);
  if (loop_.Ending() && !Finished()) Button1Click(true);
  return Finished();
}

}  // namespace runner
