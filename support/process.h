#pragma once
// Starting local programs. The command text is split into arguments (support/command_split.h)
// and started with posix_spawn: never through a shell, no descriptor beyond 0-2 inherited,
// signal mask and dispositions reset. Every child is reaped, waited for or not.
//
// TChild is one started child whose end the event loop sees through a pidfd (Linux 5.3 and
// later). TProcess keeps the shape of the runner's process component over it: Command,
// Directory, Wait and OnFinished(exit code), which runs on the loop and never reaches a
// TProcess that was destroyed meanwhile.
// Tests: tests/support/process_test.cpp; the spawn options through tests/support/dialup_test.cpp
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/event_loop.h"
#include "support/result.h"

namespace support {

// Exit code reported when a program cannot be started (or its end could not be read).
inline constexpr std::uint32_t kStartFailedExitCode = 255;

// Further settings for SpawnProgram; the defaults start a program the plain way.
struct TSpawnOptions {
  // NAME=value entries added to the inherited environment (replacing a variable of that name):
  // secrets go to the child this way, not on its command line where any user can read them.
  std::vector<std::string> Environment{};
  // The child leads a new process group, so that stopping it also stops what it started.
  bool OwnProcessGroup = false;
  // Standard input from /dev/null: an unattended command must not read the runner's terminal.
  bool NoInput = false;
};

// Starts args[0] with args in `directory` (empty: the current one). A program name without "/"
// is looked up in PATH only when `searchPath`; otherwise, like any relative path, it is taken
// relative to the current directory of the caller, not to `directory`.
Result<pid_t> SpawnProgram(const std::vector<std::string>& args, const std::string& directory,
                           bool searchPath, const TSpawnOptions& options = {});

// The window state a program was asked to start in. Programs started here get no show
// command on Linux; the value is kept so scripts and front ends can still set and read it.
enum class TShowWindow {
  swHide, swMaximize, swMinimize, swRestore, swShow, swShowDefault, swShowMaximized,
  swShowMinimized, swShowMinNoActive, swShowNA, swShowNoActivate, swShowNormal
};

// One child of ours, watched by the loop through its pidfd: no thread waits for it. The pid
// stays ours (never reaped, so never reused) until the TChild lets go, so signalling it or
// its process group can never hit a stranger. A child still running when its TChild is
// destroyed is left to the loop, which reaps it when it ends.
class TChild {
 public:
  explicit TChild(TEventLoop& loop);
  ~TChild();
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  // SpawnProgram, then the watch. A child whose pidfd cannot be opened is killed and reaped.
  Status Start(const std::vector<std::string>& args, const std::string& directory, bool searchPath,
               const TSpawnOptions& options = {});
  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Ended() const { return ended_; }
  // Once Ended: the exit status, 128 + the signal number when a signal ended it.
  std::uint32_t ExitCode() const { return exitCode_; }
  // Runs on the loop (runner class) once the child has ended.
  std::function<void(std::uint32_t exitCode)> OnExit;

  // Sends `sig` to the child's process group when it leads one, else to the child; nothing
  // once it has ended.
  void Signal(int sig);
  // SIGTERM; after `grace` without an end, SIGKILL (to the group too: what the command left
  // behind). Waits in the loop for the end, also while the application is ending; a child
  // that outlasts even SIGKILL for long is left to the loop. Returns Ended().
  bool Stop(std::chrono::milliseconds grace, PumpMode mode);

 private:
  void OnPidfd();

  TEventLoop& loop_;
  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool ownGroup_ = false;
  bool ended_ = false;
  std::uint32_t exitCode_ = kStartFailedExitCode;
  TEventLoop::Id watch_ = 0;
};

class TProcess {
 public:
  explicit TProcess(TEventLoop& loop);
  ~TProcess();
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  std::string Command;    // program and arguments, Windows quoting
  std::string Directory;  // working directory; trimmed by Execute; empty: the current one
  TShowWindow ShowWindow = TShowWindow::swShowNormal;
  bool Wait = false;        // OnFinished after the program ended (else right after the start)
  bool SearchPath = false;  // look a bare program name up in PATH
  std::function<void(std::uint32_t exitCode)> OnFinished;

  // Starts the program. On failure StartFailed() is true, OnFinished(255) is posted and the
  // error says why. Otherwise OnFinished(0) is posted at once, or, with Wait, OnFinished(exit
  // code) runs on the loop when the program has ended. Never reaches a destroyed TProcess.
  Status Execute();
  bool StartFailed() const { return startFailed_; }
  // Ends a program that still runs (TChild::Stop); true when it has ended.
  bool Stop(std::chrono::milliseconds grace);

 private:
  void PostFinished(std::uint32_t exitCode);

  TEventLoop& loop_;
  TChild child_;
  // Posted calls hold it weakly: a destroyed TProcess hears nothing.
  std::shared_ptr<TProcess*> self_;
  bool startFailed_ = false;
};

}  // namespace support
