#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <mutex>
#include <system_error>
#include <thread>

#include "support/command_split.h"
#include "support/local_files.h"
#include "support/text.h"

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

std::uint32_t WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kStartFailedExitCode;
  }
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  return kStartFailedExitCode;
}

// Shared with the waiting threads and the posted calls. `post` is only touched under the lock
// (threads read it); `owner` only on the owner's thread, where the destructor clears it.
struct TProcess::TShared {
  std::mutex lock;
  TPostCall post;
  TProcess* owner = nullptr;

  void Post(std::uint32_t exitCode, const std::shared_ptr<TShared>& self) {
    std::lock_guard<std::mutex> hold(lock);
    if (!post) return;
    post([self, exitCode] {
      TProcess* p = self->owner;
      if (p != nullptr && p->OnFinished) p->OnFinished(exitCode);
    });
  }
};

TProcess::TProcess(TPostCall post) : shared_(std::make_shared<TShared>()) {
  shared_->post = std::move(post);
  shared_->owner = this;
}

TProcess::~TProcess() {
  std::lock_guard<std::mutex> hold(shared_->lock);
  shared_->post = nullptr;
  shared_->owner = nullptr;
}

void TProcess::PostFinished(std::uint32_t exitCode) { shared_->Post(exitCode, shared_); }

Status TProcess::Execute() {
  startFailed_ = false;
  Directory = Trim(Directory);
  std::string directory = Directory;
  if (directory.size() > 1 && directory.back() == '/') directory.pop_back();

  const Result<pid_t> child = SpawnProgram(SplitCommandLine(Command), directory, SearchPath);
  if (!child) {
    startFailed_ = true;
    PostFinished(kStartFailedExitCode);
    return child.Error();
  }
  if (!Wait) PostFinished(0);
  // The thread reaps the child in both cases; only a waiting caller hears about the end.
  auto reap = [shared = shared_, pid = child.Value(), wait = Wait] {
    const std::uint32_t code = WaitForExit(pid);
    if (wait) shared->Post(code, shared);
  };
  try {
    std::thread(reap).detach();
  } catch (const std::system_error&) {
    reap();  // no thread to be had: waiting here still reaps the child
  }
  return {};
}

}  // namespace support
