#include "support/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include "test_support/temp_dir.h"

using namespace support;
using testing_support::TTempDir;

namespace {

// Stands in for the event loop: posted calls queue up and run on the test's thread.
class TPostQueue {
 public:
  TPostCall Poster() {
    return [this](std::function<void()> call) {
      std::lock_guard<std::mutex> hold(lock_);
      calls_.push_back(std::move(call));
      ready_.notify_one();
    };
  }
  // Waits for the next posted call and runs it.
  void RunNext() {
    std::function<void()> call;
    {
      std::unique_lock<std::mutex> hold(lock_);
      ready_.wait(hold, [this] { return !calls_.empty(); });
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    call();
  }

 private:
  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> calls_;
};

struct TRun {
  Status started;
  bool startFailed = false;
  std::optional<std::uint32_t> finished;
};

TRun StartProgram(const std::string& command, bool wait, bool searchPath = false,
         const std::string& directory = "") {
  TPostQueue queue;
  TProcess p(queue.Poster());
  p.Command = command;
  p.Wait = wait;
  p.SearchPath = searchPath;
  p.Directory = directory;
  TRun run;
  p.OnFinished = [&](std::uint32_t code) { run.finished = code; };
  run.started = p.Execute();
  run.startFailed = p.StartFailed();
  queue.RunNext();
  return run;
}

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
  TPostQueue queue;
  TProcess p(queue.Poster());
  p.Command = "/bin/sh -c \"pwd > here.txt\"";
  p.Directory = "  " + temp.Str() + "/ ";
  p.Wait = true;
  std::optional<std::uint32_t> finished;
  p.OnFinished = [&](std::uint32_t code) { finished = code; };
  ASSERT_TRUE(p.Execute().Ok());
  queue.RunNext();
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

TEST(TProcess, SpawnedChildIsReaped) {
  const Result<pid_t> child = SpawnProgram({"/bin/sh", "-c", "exit 7"}, "", false);
  ASSERT_TRUE(child.Ok());
  EXPECT_EQ(WaitForExit(child.Value()), 7u);
  EXPECT_EQ(waitpid(child.Value(), nullptr, WNOHANG), -1);  // nothing left to reap
  EXPECT_EQ(errno, ECHILD);
}

TEST(TProcess, DestroyedProcessHearsNothing) {
  TPostQueue queue;
  bool heard = false;
  {
    TProcess p(queue.Poster());
    p.Command = "/bin/true";
    p.OnFinished = [&](std::uint32_t) { heard = true; };
    ASSERT_TRUE(p.Execute().Ok());  // OnFinished(0) is posted, not yet run
  }
  queue.RunNext();
  EXPECT_FALSE(heard);
}

}  // namespace
