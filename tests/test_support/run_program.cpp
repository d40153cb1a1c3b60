#include "test_support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Forks; the child takes its standard streams from the three files, goes to `cwd` and runs
// the program. Returns the child's pid.
pid_t Spawn(const std::vector<std::string>& args, const std::string& cwd, const std::string& in,
            const std::string& out, const std::string& err) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int fin = open(in.c_str(), O_RDONLY);
  const int fout = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int ferr = err == out ? fout : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(fin, 0);
  dup2(fout, 1);
  dup2(ferr, 2);
  closefrom(3);  // servers started by scripts must not keep the test's sockets open
  // Headless, also on a developer's desktop: a window would wait for someone to answer.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  if (chdir(cwd.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace

TProgramResult RunProgram(const std::vector<std::string>& args, const std::string& cwd,
                          const std::string& stdinText) {
  // Files instead of pipes: no deadlock on large output, no reader thread.
  char tmpl[] = "/tmp/corvane-run-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string in = dir + "/in", out = dir + "/out", err = dir + "/err";
  { std::ofstream(in, std::ios::binary) << stdinText; }
  const pid_t pid = Spawn(args, cwd, in, out, err);
  int status = 0;
  waitpid(pid, &status, 0);
  TProgramResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  unlink(in.c_str());
  unlink(out.c_str());
  unlink(err.c_str());
  rmdir(dir.c_str());
  return r;
}

int StartProgram(const std::vector<std::string>& args, const std::string& cwd, const std::string& outFile) {
  std::ofstream(outFile, std::ios::trunc).flush();
  return Spawn(args, cwd, "/dev/null", outFile, outFile);
}

int StartListeningProgram(const std::vector<std::string>& args, const std::string& cwd,
                          const std::string& portFile, const std::string& outFile, int& pid,
                          std::string& error) {
  pid = StartProgram(args, cwd, outFile);
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(portFile);
    int port = 0;
    if (in >> port && port > 0) return port;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      error = args[1] + " did not start: " + ReadAll(outFile);
      return 0;
    }
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
  error = args[1] + " did not listen within 10 s";
  return 0;
}

int WaitProgram(int pid, int seconds) {
  int status = 0;
  for (int i = 0; i < seconds * 20; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(50000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -2;
}

std::string BuiltProgram(const std::string& name) {
  if (const char* bin = std::getenv("CORVANE_BIN"); bin != nullptr && *bin != '\0')
    return std::string(bin) + "/" + name;
  // Run by hand: the test executables are built into the same bin folder as the programs.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return (self.parent_path() / name).string();
  return "build/bin/" + name;
}

}  // namespace testing_support
