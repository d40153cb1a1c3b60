// The editor under a real X server (Xvfb) driven by real key events (xdotool), as a user would:
// open a script, type a line, save with Ctrl+S, quit with Ctrl+Q; then the file on disk holds
// what the user typed, in the file's own line ends, and the program has ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

extern char** environ;

namespace {

std::string FindInPath(const std::string& name) {
  std::stringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string folder; std::getline(path, folder, ':');)
    if (access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
  return "";
}

// Starts a program without a shell on `display` (empty: none), with `keepFd` (if not -1) as
// its descriptor 3; output goes to `log`.
pid_t Start(const std::vector<std::string>& args, const std::string& display, const std::string& log,
            int keepFd = -1) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
        entry.starts_with("QT_QPA_PLATFORM=") || entry.starts_with("LSAN_OPTIONS="))
      continue;
    env.push_back(entry);
  }
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  // Under the sanitizer build the editor reports what Qt's X11 libraries keep to the end.
  env.push_back("LSAN_OPTIONS=suppressions=" CORVANE_SOURCE_DIR "/tests/editor_qt/x_client_leaks.supp");
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs a program to its end (at most `seconds`); its exit code, or -1.
int RunToEnd(const std::vector<std::string>& args, const std::string& display, const std::string& log, int seconds = 20) {
  const pid_t pid = Start(args, display, log);
  return pid < 0 ? -1 : testing_support::WaitProgram(pid, seconds);
}

// Xvfb on the first free display, which it tells through -displayfd.
struct TXServer {
  pid_t pid = -1;
  std::string display;
  TXServer(const std::string& xvfb, const std::string& log) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = Start({xvfb, "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "", log, fds[1]);
    close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    std::string number;
    char c;
    while (poll(&ready, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display = ":" + number;
  }
  ~TXServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      testing_support::WaitProgram(pid, 10);
    }
  }
};

TEST(OltavoUnderX, TypeSaveAndQuitWithRealKeys) {
  const std::string xvfb = FindInPath("Xvfb"), xdotool = FindInPath("xdotool");
  if (xvfb.empty() || xdotool.empty())
    GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps.sh installs them)";
  testing_support::TTempDir dir;
  const std::string log = dir.Str() + "/x.log";
  const std::string script = dir.WriteFile("home/Scripts/job.ftp", "HOST=a\r\nCONNECT\r\n");
  // No association prompt over the window: the keys go to the editor.
  dir.WriteFile("home/Data/oltavo.ini", "[Dialogs]\nFileAssociations=0\n");
  TXServer x(xvfb, log);
  ASSERT_FALSE(x.display.empty()) << testing_support::TTempDir::ReadFile(log);

  const pid_t editor = Start({testing_support::BuiltProgram("oltavo"), script}, x.display, log);
  ASSERT_GT(editor, 0);
  // The main window, found by its caption; --sync waits until it is mapped.
  ASSERT_EQ(RunToEnd({xdotool, "search", "--sync", "--onlyvisible", "--name", "Zandrel's Oltavo", "windowfocus", "--sync"},
                x.display, log),
            0)
      << testing_support::TTempDir::ReadFile(log);
  // The file was loaded before the window was mapped, and X delivers the keys in order; the
  // caret starts at the top of the loaded text.
  EXPECT_EQ(RunToEnd({xdotool, "type", "--delay", "30", "; typed by a user"}, x.display, log), 0);
  EXPECT_EQ(RunToEnd({xdotool, "key", "--delay", "50", "Return", "ctrl+s", "ctrl+q"}, x.display, log), 0);
  const int exitCode = testing_support::WaitProgram(editor, 20);
  EXPECT_EQ(exitCode, 0) << testing_support::TTempDir::ReadFile(log);
  EXPECT_EQ(testing_support::TTempDir::ReadFile(script), "; typed by a user\r\nHOST=a\r\nCONNECT\r\n");
}

}  // namespace
