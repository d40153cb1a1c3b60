#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "support/command_split.h"
#include "support/local_files.h"
#include "support/text.h"
#include "support/wait_for.h"

extern char** environ;

namespace support {

namespace {

// posix_spawn's attribute and file-action objects, released on every path.
struct TSpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  TSpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~TSpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  TSpawnSetup(const TSpawnSetup&) = delete;
  TSpawnSetup& operator=(const TSpawnSetup&) = delete;
};

// The child starts clean: no blocked signals, default dispositions (the runner may ignore
// SIGPIPE or block signals for its loop), and only descriptors 0-2, whatever the rest of the
// process opened without close-on-exec.
int PrepareChild(TSpawnSetup& s, const std::string& directory, const TSpawnOptions& options) {
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.OwnProcessGroup) flags |= POSIX_SPAWN_SETPGROUP;
  int rc = posix_spawnattr_setsigmask(&s.attr, &none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(&s.attr, &all);
  if (rc == 0 && options.OwnProcessGroup) rc = posix_spawnattr_setpgroup(&s.attr, 0);
  if (rc == 0) rc = posix_spawnattr_setflags(&s.attr, flags);
  if (rc == 0 && options.NoInput)
    rc = posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
  if (rc == 0 && !directory.empty())
    rc = posix_spawn_file_actions_addchdir_np(&s.actions, directory.c_str());
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&s.actions, 3);
  return rc;
}

// Our environment with `extra` (NAME=value entries) added; an extra entry replaces the
// inherited variable of the same name.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> merged;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    bool replaced = false;
    for (const auto& x : extra) replaced = replaced || nameOf(x) == nameOf(entry);
    if (!replaced) merged.emplace_back(entry);
  }
  merged.insert(merged.end(), extra.begin(), extra.end());
  return merged;
}

std::vector<char*> NullTerminated(const std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (const auto& t : texts) out.push_back(const_cast<char*>(t.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

Result<pid_t> SpawnProgram(const std::vector<std::string>& args, const std::string& directory,
                           bool searchPath, const TSpawnOptions& options) {
  if (args.empty() || args[0].empty()) return TError{ENOENT, "No program to start"};
  if (!directory.empty() && !IsDirectory(directory))
    return TError{ENOENT, "Working directory not found: " + directory};
  const bool viaPath = searchPath && args[0].find('/') == std::string::npos;
  std::string program = args[0];
  if (!viaPath) {
    // Relative to where the caller stands, not to the child's working directory.
    std::error_code ec;
    program = std::filesystem::absolute(program, ec).string();
    if (ec) return SystemError(ec.value(), "Cannot start " + args[0]);
  }
  TSpawnSetup setup;
  int rc = PrepareChild(setup, directory, options);
  if (rc != 0) return SystemError(rc, "Cannot start " + args[0]);
  std::vector<char*> argv = NullTerminated(args);
  std::vector<std::string> merged;
  std::vector<char*> envp;
  if (!options.Environment.empty()) {
    merged = MergedEnvironment(options.Environment);
    envp = NullTerminated(merged);
  }
  char** env = envp.empty() ? environ : envp.data();
  pid_t pid = 0;
  rc = viaPath ? posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), env)
               : posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), env);
  if (rc != 0) return SystemError(rc, "Cannot start " + args[0]);
  return pid;
}

namespace {

// The exit status of a child that has ended, from waitid.
std::uint32_t ExitStatus(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return static_cast<std::uint32_t>(info.si_status);
  if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED)
    return 128u + static_cast<std::uint32_t>(info.si_status);
  return kStartFailedExitCode;
}

// Only called for a child that has ended (or must be waited for after SIGKILL).
void Reap(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// A child nobody waits for any more: the loop reaps it when its pidfd says it ended. Should
// the loop go first, the pidfd is closed and the child is reaped if it has ended by then.
struct TOrphan {
  pid_t pid;
  int pidfd;
  bool reaped = false;
  ~TOrphan() {
    if (!reaped) waitpid(pid, nullptr, WNOHANG);
    close(pidfd);
  }
};

void LeaveToLoop(TEventLoop& loop, pid_t pid, int pidfd) {
  auto orphan = std::make_shared<TOrphan>(TOrphan{.pid = pid, .pidfd = pidfd});
  auto id = std::make_shared<TEventLoop::Id>(0);
  *id = loop.AddWatch(
      pidfd, POLLIN,
      [&loop, orphan, id](short) {
        if (waitpid(orphan->pid, nullptr, WNOHANG) == 0) return loop.Rearm(*id, POLLIN);
        orphan->reaped = true;
        loop.RemoveWatch(*id);
      },
      EventClass::Runner);
}

// Waiting for the end after SIGKILL: only a child stuck in the kernel takes longer.
constexpr std::chrono::seconds kKillPatience{5};

}  // namespace

TChild::TChild(TEventLoop& loop) : loop_(loop) {}

TChild::~TChild() {
  if (pid_ <= 0) return;
  if (watch_ != 0) loop_.RemoveWatch(watch_);
  if (ended_) {
    Reap(pid_);
    close(pidfd_);
  } else {
    LeaveToLoop(loop_, pid_, pidfd_);
  }
}

Status TChild::Start(const std::vector<std::string>& args, const std::string& directory,
                     bool searchPath, const TSpawnOptions& options) {
  if (Started()) return TError{EBUSY, "The program has already been started"};
  const Result<pid_t> child = SpawnProgram(args, directory, searchPath, options);
  if (!child) return child.Error();
  const pid_t pid = child.Value();
  // A pidfd is close-on-exec from the start.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    const int error = errno;
    kill(options.OwnProcessGroup ? -pid : pid, SIGKILL);
    Reap(pid);
    return SystemError(error, "Cannot watch " + args[0]);
  }
  pid_ = pid;
  pidfd_ = pidfd;
  ownGroup_ = options.OwnProcessGroup;
  watch_ = loop_.AddWatch(pidfd_, POLLIN, [this](short) { OnPidfd(); }, EventClass::Runner);
  return {};
}

// The end is read without reaping (WNOWAIT): the pid and its group stay ours until the
// destructor reaps.
void TChild::OnPidfd() {
  siginfo_t info{};
  const int rc = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | WNOHANG);
  if ((rc < 0 && errno == EINTR) || (rc == 0 && info.si_pid == 0)) return loop_.Rearm(watch_, POLLIN);
  ended_ = true;
  exitCode_ = rc == 0 ? ExitStatus(info) : kStartFailedExitCode;
  loop_.RemoveWatch(watch_);
  watch_ = 0;
  if (OnExit) OnExit(exitCode_);  // may destroy this object: nothing after it
}

void TChild::Signal(int sig) {
  if (!Started()) return;
  if (ownGroup_) kill(-pid_, sig);
  else if (!ended_) kill(pid_, sig);
}

bool TChild::Stop(std::chrono::milliseconds grace, PumpMode mode) {
  if (!Started() || ended_) return ended_;
  const auto ended = [this] { return ended_; };
  Signal(SIGTERM);
  WaitFor(loop_, ended, {.Deadline = Clock::now() + grace, .StopWhenEnding = false, .Mode = mode});
  Signal(SIGKILL);
  WaitFor(loop_, ended, {.Deadline = Clock::now() + kKillPatience, .StopWhenEnding = false, .Mode = mode});
  return ended_;
}

TProcess::TProcess(TEventLoop& loop)
    : loop_(loop), child_(loop), self_(std::make_shared<TProcess*>(this)) {}

TProcess::~TProcess() = default;

void TProcess::PostFinished(std::uint32_t exitCode) {
  loop_.Post([self = std::weak_ptr<TProcess*>(self_), exitCode] {
    const auto alive = self.lock();
    if (alive && (*alive)->OnFinished) (*alive)->OnFinished(exitCode);
  });
}

Status TProcess::Execute() {
  startFailed_ = false;
  Directory = Trim(Directory);
  std::string directory = Directory;
  if (directory.size() > 1 && directory.back() == '/') directory.pop_back();

  if (Wait) {
    child_.OnExit = [this](std::uint32_t code) {
      if (OnFinished) OnFinished(code);
    };
  }
  const Status started = child_.Start(SplitCommandLine(Command), directory, SearchPath);
  if (!started) {
    startFailed_ = true;
    PostFinished(kStartFailedExitCode);
    return started;
  }
  if (!Wait) PostFinished(0);
  return {};
}

bool TProcess::Stop(std::chrono::milliseconds grace) { return child_.Stop(grace, PumpMode::All); }

}  // namespace support
