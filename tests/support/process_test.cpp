#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "support/wait_for.h"
#include "test_support/temp_dir.h"

using namespace support;
using testing_support::TTempDir;

namespace {

using namespace std::chrono_literals;

bool WaitIn(TEventLoop& loop, const std::function<bool()>& done) {
  return WaitFor(loop, done, {.Deadline = Clock::now() + 20s}) == TWaitEnd::Done;
}

struct TRun {
  Status started;
  bool startFailed = false;
  std::optional<std::uint32_t> finished;
};

TRun StartProgram(const std::string& command, bool wait, bool searchPath = false,
                  const std::string& directory = "") {
  TEventLoop loop;
  TProcess p(loop);
  p.Command = command;
  p.Wait = wait;
  p.SearchPath = searchPath;
  p.Directory = directory;
  TRun run;
  p.OnFinished = [&](std::uint32_t code) { run.finished = code; };
  run.started = p.Execute();
  run.startFailed = p.StartFailed();
  EXPECT_TRUE(WaitIn(loop, [&] { return run.finished.has_value(); })) << command;
  return run;
}

// Reaped: not even a zombie is left under that pid.
bool Reaped(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD; }

struct TProcessCase {
  const char* what;
  std::string command;
  bool wait, searchPath, startFailed;
  std::uint32_t exitCode;
};

TEST(TProcess, ExitCodesAndStartFailures) {
  const TProcessCase cases[] = {
      {"true from PATH", "true", true, true, false, 0},
      {"false from PATH", "false", true, true, false, 1},
      {"explicit shell program", "/bin/sh -c \"exit 3\"", true, false, false, 3},
      {"ended by a signal", "/bin/sh -c \"kill -9 $$\"", true, false, false, 128 + 9},
      {"no wait: finished at once", "/bin/sh -c \"exit 3\"", false, false, false, 0},
      {"missing program on PATH", "no-such-program-for-corvane", true, true, true, 255},
      {"missing program path", "/no/such/program", false, false, true, 255},
      {"bare name without PATH search", "true", true, false, true, 255},
      {"empty command", "   ", true, true, true, 255},
      {"not a shell: operators are arguments", "true ; exit 4", true, true, false, 0},
  };
  for (const auto& c : cases) {
    const TRun run = StartProgram(c.command, c.wait, c.searchPath);
    EXPECT_EQ(run.started.Ok(), !c.startFailed) << c.what;
    EXPECT_EQ(run.startFailed, c.startFailed) << c.what;
    EXPECT_EQ(run.finished, std::optional<std::uint32_t>(c.exitCode)) << c.what;
  }
}

TEST(TProcess, WorkingDirectory) {
  TTempDir temp;
  TEventLoop loop;
  TProcess p(loop);
  p.Command = "/bin/sh -c \"pwd > here.txt\"";
  p.Directory = "  " + temp.Str() + "/ ";
  p.Wait = true;
  std::optional<std::uint32_t> finished;
  p.OnFinished = [&](std::uint32_t code) { finished = code; };
  ASSERT_TRUE(p.Execute().Ok());
  ASSERT_TRUE(WaitIn(loop, [&] { return finished.has_value(); }));
  EXPECT_EQ(finished, 0u);
  EXPECT_EQ(p.Directory, temp.Str() + "/");  // trimmed and kept
  EXPECT_EQ(TTempDir::ReadFile(temp.Str() + "/here.txt"), temp.Str() + "\n");

  // The root stays the root; a folder that is not there is a failed start.
  EXPECT_EQ(StartProgram("/bin/sh -c \"[ \"\"$(pwd)\"\" = / ]\"", true, false, "/").finished, 0u);
  const TRun missing = StartProgram("/bin/true", true, false, temp.Str() + "/missing");
  EXPECT_TRUE(missing.startFailed);
  EXPECT_EQ(missing.finished, 255u);
}

TEST(TProcess, ChildInheritsNoDescriptors) {
  TTempDir temp;
  // A descriptor opened the careless way, without close-on-exec.
  const int leaked = fcntl(open("/dev/null", O_RDONLY), F_DUPFD, 50);
  ASSERT_GE(leaked, 50);
  const TRun run = StartProgram("/bin/sh -c \"ls /proc/self/fd > fds.txt\"", true, false, temp.Str());
  close(leaked);
  ASSERT_EQ(run.finished, 0u);
  std::istringstream listing(TTempDir::ReadFile(temp.Str() + "/fds.txt"));
  std::set<int> fds;
  for (int fd; listing >> fd;) fds.insert(fd);
  EXPECT_EQ(fds.count(leaked), 0u);
  // 0-2, and the one ls reads the folder with.
  for (int fd : fds) EXPECT_LE(fd, 3) << "descriptor " << fd << " reached the child";
}

// Every child is reaped: when its end was awaited, and when nobody waits any more (the loop
// reaps it once it ends).
TEST(TChild, ChildIsReapedWhetherAwaitedOrLeftBehind) {
  TEventLoop loop;
  pid_t awaited = 0;
  {
    TChild child(loop);
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "exit 7"}, "", false).Ok());
    awaited = child.Pid();
    ASSERT_TRUE(WaitIn(loop, [&] { return child.Ended(); }));
    EXPECT_EQ(child.ExitCode(), 7u);
    EXPECT_FALSE(Reaped(awaited));  // the pid stays ours while the TChild holds it
  }
  EXPECT_TRUE(Reaped(awaited));

  pid_t left = 0;
  {
    TChild child(loop);
    ASSERT_TRUE(child.Start({"/bin/sleep", "30"}, "", false).Ok());
    left = child.Pid();
  }
  kill(left, SIGKILL);
  EXPECT_TRUE(WaitIn(loop, [&] { return Reaped(left); }));
}

// Stop ends a child that ignores SIGTERM. (That the group's other members go too is in
// tests/support/dialup_test.cpp, which can see them.)
TEST(TChild, StopEndsTheChildAndItsGroup) {
  struct TCase {
    const char* name;
    std::string script;
    bool ownGroup;
    std::uint32_t exitCode;
  };
  const TCase cases[] = {
      {"obeys SIGTERM", "sleep 30", false, 128 + SIGTERM},
      {"ignores SIGTERM", "trap '' TERM; while :; do sleep 0.05; done", false, 128 + SIGKILL},
      {"group with a stubborn member", "trap '' TERM; sleep 30 & wait", true, 128 + SIGKILL},
  };
  for (const TCase& c : cases) {
    TEventLoop loop;
    TChild child(loop);
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", c.script}, "", false, {.OwnProcessGroup = c.ownGroup}).Ok());
    // Stopping before the shell set its trap would not test the trap.
    WaitFor(loop, [] { return false; }, {.Deadline = Clock::now() + 100ms});
    EXPECT_TRUE(child.Stop(200ms, PumpMode::All)) << c.name;
    EXPECT_EQ(child.ExitCode(), c.exitCode) << c.name;
  }
}

TEST(TProcess, DestroyedProcessHearsNothing) {
  TEventLoop loop;
  bool heard = false;
  {
    TProcess p(loop);
    p.Command = "/bin/true";
    p.OnFinished = [&](std::uint32_t) { heard = true; };
    ASSERT_TRUE(p.Execute().Ok());  // OnFinished(0) is posted, not yet run
  }
  WaitFor(loop, [] { return false; }, {.Deadline = Clock::now() + 100ms});
  EXPECT_FALSE(heard);
}

}  // namespace
