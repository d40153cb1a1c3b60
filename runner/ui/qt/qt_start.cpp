/*
 * Checks in a forked child whether Qt can open the display, because Qt ends the process when its
 * platform plugin fails; also builds the Qt front end. The child reports success with one byte on
 * a pipe. The parent waits up to a deadline, kills a silent child and reaps it in every case after
 * a successful fork.
 */
#include "runner/ui/qt/qt_start.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "runner/ui/qt/qt_front_end.h"

namespace runner_ui_qt {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset.
  return value != nullptr && *value != '\0';
}

// In the child: start Qt's platform plugin; a byte on `fd` says it worked.
[[noreturn]] void Probe(int fd) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);  // Qt aborts when it fails: no core file for that
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Sends Qt's complaints about the display to /dev/null.
  if (devNull >= 0) dup2(devNull, STDERR_FILENO);
  int argc = 1;
  char arg0[] = "corvane";
  char* argv[] = {arg0, nullptr};
  { const QGuiApplication app(argc, argv); }
  const char ok = '1';
  [[maybe_unused]] const ssize_t n = write(fd, &ok, 1);
  // _exit skips the exit handlers and the stdio flushing inherited from the parent.
  _exit(0);
}

bool WaitForByte(int fd, int deadlineMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  for (;;) {
    // The remaining time is recomputed each pass, so a poll interrupted at 1200 ms of 5000 waits
    // only about 3800 ms more.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char c = 0;
    return read(fd, &c, 1) == 1 && c == '1';  // end of file: the child failed
  }
}

}  // namespace

bool DisplayUsable(int deadlineMs) {
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) return false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    Probe(fds[1]);
  }
  // Closing the parent's write end lets the read see end of file once the child exits without
  // writing.
  close(fds[1]);
  const bool usable = WaitForByte(fds[0], deadlineMs);
  close(fds[0]);
  if (!usable) kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return usable;
}

std::unique_ptr<runner_ui::IFrontEnd> MakeQtFrontEnd(support::TEventLoop& loop) {
  return std::make_unique<TQtFrontEnd>(loop);
}

}  // namespace runner_ui_qt
