#pragma once
// TScriptOltavo: the runner object. It owns one run's state (script lines, variables, flags,
// transcript, timers) and drives the lifecycle: load the script, start 100 ms later, rotate
// the history file, write the banners, run the statements, end with the ExitCode variable.
// Tests: tests/runner/script_oltavo_test.cpp, tests/runner/corvane_cli_test.cpp
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/core/command_line.h"
#include "runner/core/conditions.h"
#include "runner/core/dial_window.h"
#include "runner/core/script_loader.h"
#include "runner/core/text_file_slots.h"
#include "runner/core/transcript.h"
#include "runner/core/user_windows.h"
#include "runner/core/variables.h"
#include "support/event_log.h"
#include "support/event_loop.h"
#include "support/script_keywords.h"

namespace runner_ui {
class IFrontEnd;
}

namespace runner {

class TScriptOltavo;

// Carries out the statements of one command family (statement: the expanded text).
using TCommandHandler = std::function<void(TScriptOltavo& runner, const support::TKeywordRow& row,
                                           const std::string& statement)>;

// Exit code of a run whose script file could not be read (no statement ran).
inline constexpr int kExitScriptUnreadable = 2;

// Where a run is. It moves forward only; the last three are final (the run is over and its
// exit code fixed) and say how it ended.
enum class TRunState {
  Loaded,           // the script is read (or not yet): the start timer is armed
  Running,          // the statements run
  Ended,            // the statements are over, normally or after an error; the window may linger
  Finished,         // over by itself
  Closing,          // over: the user closed the runner window
  CancelRequested,  // over: Cancel, or a signal
};

class TScriptOltavo {
 public:
  TScriptOltavo(support::TEventLoop& loop, runner_ui::IFrontEnd& ui, TCommandLine commandLine,
                std::string version);
  ~TScriptOltavo();

  // Loads the script and arms the start timer. False when the script cannot be read: the
  // error was shown and the run is already finished with kExitScriptUnreadable.
  bool FormCreate();
  // The run itself (first tick of the start timer).
  void StartaTimer();
  // Cancel (button, or a signal with `fromSignal`: no confirmation is asked then).
  void Button1Click(bool fromSignal = false);
  // The user closed the runner window: the run ends at once, like a cancel.
  void FormClose();
  // Ends the run with the exit code the ExitCode variable gives.
  void ExitRunner();

  TRunState RunState() const { return state_; }
  // The run is over: the exit code is final and nothing more runs.
  bool Finished() const;
  bool CancelRequested() const { return state_ == TRunState::CancelRequested; }
  bool Closing() const { return state_ == TRunState::Closing; }
  int ProcessExitCode() const { return exitCode_; }
  // ExitCode as the script set it; `failed` runs that never set it give 1. Values outside
  // 0..255 (which the system would wrap, 256 to 0) give 255.
  int ReadExitCode(bool failed) const;

  // Writes one transcript line (screen and history file).
  void WriteTranscript(TranscriptKind kind, const std::string& text);
  // Lets pending events run (timers, sockets, Cancel); true when the run should stop.
  bool PumpMessages();
  // Waits serving events; both return early when the run is cancelled or the program ends.
  void WaitSeconds(long long seconds);
  void WaitMilliseconds(long long ms);
  // Waits serving events until `done` (a box was answered), the run is cancelled or the
  // program ends.
  void WaitFor(const std::function<bool()>& done);

  // Switches the runner window's layout (0 normal, 1 graphic); nothing when it is already so.
  void SetWindowMode(int mode);
  TUserWindows& UserWindows() { return userWindows_; }
  // The dial-up window of DIAL and HANGUP.
  TDialWindow& DialWindow() { return dialWindow_; }
  // Where EVENTLOG statements write (syslog unless a test put another there).
  support::IEventLog& EventLog() { return *eventLog_; }
  void SetEventLog(support::IEventLog* log) { eventLog_ = log ? log : &syslog_; }
  // The script's open text files (OUTPUTOPEN, INPUTOPEN, ...).
  TTextFileSlots& TextFiles() { return textFiles_; }

  // The handler of a command family; families without one do nothing.
  void SetCommandHandler(support::TKeywordFamily family, TCommandHandler handler);
  void RunCommand(const support::TKeywordRow& row, const std::string& statement);
  TIncludeContext& Includes() { return includes_; }
  // What IF conditions and LET operands are evaluated with.
  TConditionContext ConditionContext();
  // Where conditions ask about the connection and look-ups (the engine side sets it).
  void SetConditionQueries(IConditionQueries* queries) { queries_ = queries ? queries : &offline_; }

  TVariableStore& Vars() { return vars_; }
  TTranscript& Transcript() { return transcript_; }
  support::TEventLoop& Loop() { return loop_; }
  runner_ui::IFrontEnd& Ui() { return ui_; }

  // Run state.
  std::vector<std::string> ScriptLines;
  std::string ScriptPath, ScriptName, LogFileName, OldLogFileName, CurrentLocalDir;
  int WindowMode = 2;
  bool ShowErrorDialogs = true;
  bool Success = true;
  // The longest time a transfer may go without progress, in milliseconds (TRANSTIMEOUT).
  long long TransferTimeout = 120000;
  bool ScriptDialed = false;
  bool StartedHidden = false;  // /hide, or a hideapp line among the first ones
  bool AppHidden = false;      // HIDEAPP hid the application; the end shows it again
  bool BusyVisible = true;     // the busy strip, switched by TOGGLEBUSY
  TCommandLine CommandLine;

 private:
  // The statement loop; runs the script's statements.
  void ExecuteScript(std::vector<std::string>& lines);
  void WriteStartBanner();
  void WriteEndBanner();
  void ErrorEnd(const std::string& message);
  void ShowAppAgain();
  void HaltaTimer();
  void HoldupTimer();
  // Ends the run in one of the final states with its exit code.
  void Finish(int code, TRunState how = TRunState::Finished);
  // A dial-up line the script opened is not left up when the run ends; errors are ignored.
  void HangUpScriptDial();

  support::TEventLoop& loop_;
  runner_ui::IFrontEnd& ui_;
  std::string version_;
  TTranscript transcript_;
  TVariableStore vars_;
  TIncludeContext includes_;  // kept for the whole run: run-time includes extend it
  TUserWindows userWindows_;
  TTextFileSlots textFiles_;
  TDialWindow dialWindow_;
  support::TSyslogEventLog syslog_;
  support::IEventLog* eventLog_ = &syslog_;
  support::TTimer starta_, halta_, holdup_;
  TOfflineQueries offline_;
  IConditionQueries* queries_ = &offline_;
  std::array<TCommandHandler, support::kKeywordFamilyCount> handlers_;
  bool failed_ = false;
  TRunState state_ = TRunState::Loaded;
  int exitCode_ = 0;
};

}  // namespace runner
