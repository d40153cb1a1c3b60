#pragma once
// Starting local programs. The command text is split into arguments (support/command_split.h)
// and started with posix_spawn: never through a shell, no descriptor beyond 0-2 inherited,
// signal mask and dispositions reset. Every child is reaped, waited for or not.
//
// TProcess keeps the shape of the runner's process component: Command, Directory, Wait and
// OnFinished(exit code). Waiting happens on a worker thread; OnFinished is handed to the
// owner's thread through the post function given at construction (PostTo(loop) for the event
// loop), and never reaches a TProcess that was destroyed meanwhile.
// Tests: tests/support/process_test.cpp; the spawn options through tests/support/dialup_test.cpp
#include <sys/types.h>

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
  std::vector<std::string> Environment;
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
// Blocks until the child ends and reaps it. The exit status, 128 + the signal number when a
// signal ended it, kStartFailedExitCode when its end cannot be read.
std::uint32_t WaitForExit(pid_t pid);

// The window state a program was asked to start in. Programs started here get no show
// command on Linux; the value is kept so scripts and front ends can still set and read it.
enum class TShowWindow {
  swHide, swMaximize, swMinimize, swRestore, swShow, swShowDefault, swShowMaximized,
  swShowMinimized, swShowMinNoActive, swShowNA, swShowNoActivate, swShowNormal
};

// Runs a call on the owner's thread (may be called from any thread).
using TPostCall = std::function<void(std::function<void()>)>;
inline TPostCall PostTo(TEventLoop& loop) {
  return [&loop](std::function<void()> call) { loop.Post(std::move(call)); };
}

class TProcess {
 public:
  explicit TProcess(TPostCall post);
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
  // code) when the program has ended.
  Status Execute();
  bool StartFailed() const { return startFailed_; }

 private:
  struct TShared;
  void PostFinished(std::uint32_t exitCode);

  std::shared_ptr<TShared> shared_;
  bool startFailed_ = false;
};

}  // namespace support
