// oltavo-stub: the executable that the builder turns into "one script as a program". Its areas
// (editor/core/stub_format.h) hold the script, the editor's runner path and the hidden flag.
// At run time it writes the script to a private temporary file, runs corvane on it with its
// own parameters (and "/hide" when built hidden), keeps the run's history in the home folder,
// removes the file and returns corvane's exit code. corvane is taken from beside the executable, else from the path written at build time,
// else from PATH. No shell is involved anywhere.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/core/stub_format.h"
#include "support/home_folder.h"
#include "support/local_files.h"
#include "support/process.h"

namespace stub = editor::stub;

// Not const and with external linkage: the builder changes these bytes in the file, so the
// compiler must not fold them into the code.
extern "C" {
__attribute__((used)) constinit stub::TArea<stub::kScriptCapacity> oltavo_stub_script =
    stub::MakeArea<stub::kScriptCapacity>(stub::kScriptMarker, "");
__attribute__((used)) constinit stub::TArea<stub::kRunnerCapacity> oltavo_stub_runner =
    stub::MakeArea<stub::kRunnerCapacity>(stub::kRunnerMarker, "");
__attribute__((used)) constinit stub::TArea<stub::kHiddenCapacity> oltavo_stub_hidden =
    stub::MakeArea<stub::kHiddenCapacity>(stub::kHiddenMarker, "");
__attribute__((used)) constinit stub::TArea<stub::kVersionCapacity> oltavo_stub_version =
    stub::MakeArea<stub::kVersionCapacity>(stub::kVersionMarker, stub::kStubVersion);
}

namespace {

volatile sig_atomic_t child_pid = 0;

// Read through volatile, so each read sees the bytes the builder wrote.
template <std::uint32_t Capacity>
std::string AreaValue(const stub::TArea<Capacity>& area) {
  const volatile unsigned char* length = area.Length;
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = length[i];
  std::uint32_t n = stub::ReadLittleEndian(bytes);
  if (n > Capacity) n = Capacity;
  const volatile char* data = area.Data;
  std::string value(n, '\0');
  for (std::uint32_t i = 0; i < n; ++i) value[i] = data[i];
  return value;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string OwnPath(const char* argv0) {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n > 0 && static_cast<std::size_t>(n) < path.size()) return path.substr(0, n);
  return argv0;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The executable's own name, which names the job's script and its kept history.
std::string JobName(const std::string& ownPath) {
  const std::string name = ownPath.substr(ownPath.rfind('/') + 1);
  return name.empty() ? "script" : name;
}

// Empty: let the start search PATH for "corvane".
std::string RunnerToStart(const std::string& ownPath) {
  const std::string beside = FolderOf(ownPath) + "/corvane";
  if (IsExecutableFile(beside)) return beside;
  const std::string built = AreaValue(oltavo_stub_runner);
  if (IsExecutableFile(built)) return built;
  return "";
}

// The script in a folder only this user can enter, named after the executable so that the
// runner's banners and history name the job. Empty on failure (reported).
std::string WriteScript(const std::string& script, const std::string& ownPath, std::string& folder) {
  const char* tmp = std::getenv("TMPDIR");
  folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/oltavo-stub-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    std::fprintf(stderr, "oltavo-stub: cannot create a temporary folder: %s\n", std::strerror(errno));
    folder.clear();
    return "";
  }
  const std::string path = folder + "/" + JobName(ownPath) + ".ftp";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 || !support::WriteAll(fd, script) || ::close(fd) != 0) {
    std::fprintf(stderr, "oltavo-stub: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    ::unlink(path.c_str());
    return "";
  }
  return path;
}

// The runner keeps its history beside the script, which lives only as long as the run; a
// scheduled job's transcript must outlive it, so the history is kept in the home folder's
// Data/ under the program's name ("nightly.History.txt", ".History.old"), brought in before
// the run (the runner rotates it) and taken back after it.
enum class THistoryWay { In, Out };

void MoveHistory(const std::string& stem, const std::string& ownPath, THistoryWay way) {
  namespace fs = std::filesystem;
  const std::string kept = support::HomeSubfolder("Data") + "/" + JobName(ownPath);
  for (const char* ext : {".History.txt", ".History.old"}) {
    const fs::path run = stem + ext, home = kept + ext;
    const fs::path& from = way == THistoryWay::In ? home : run;
    const fs::path& to = way == THistoryWay::In ? run : home;
    std::error_code ec;
    if (!fs::exists(from, ec)) continue;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) std::fprintf(stderr, "oltavo-stub: cannot keep the history %s: %s\n", to.c_str(), ec.message().c_str());
  }
}

// TERM and HUP go on to the runner, so it can end its run and the stub still cleans up.
void ForwardSignal(int sig) {
  if (child_pid > 0) ::kill(child_pid, sig);
}

int RunRunner(const std::vector<std::string>& args, bool searchPath) {
  // Ctrl-C reaches the runner through the terminal's process group; the stub waits for it.
  // The runner starts with every signal at its default (SpawnProgram resets them).
  ::signal(SIGINT, SIG_IGN);
  ::signal(SIGQUIT, SIG_IGN);
  ::signal(SIGTERM, ForwardSignal);
  ::signal(SIGHUP, ForwardSignal);

  const support::Result<pid_t> started = support::SpawnProgram(args, "", searchPath);
  if (!started) {
    std::fprintf(stderr, "oltavo-stub: cannot start %s: %s\n", args[0].c_str(),
                 std::strerror(started.Error().Code));
    return 127;
  }
  const pid_t pid = started.Value();
  child_pid = pid;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  child_pid = 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string script = AreaValue(oltavo_stub_script);
  if (script.empty()) {
    std::fprintf(stderr, "oltavo-stub: no script was built into this program; "
                         "build one with \"oltavo --build-exe SCRIPT OUTPUT\"\n");
    return 2;
  }
  const std::string ownPath = OwnPath(argv[0]);
  std::string folder;
  const std::string path = WriteScript(script, ownPath, folder);
  if (path.empty()) {
    if (!folder.empty()) ::rmdir(folder.c_str());
    return 127;
  }

  const std::string stem = path.substr(0, path.size() - 4);
  MoveHistory(stem, ownPath, THistoryWay::In);
  const std::string runner = RunnerToStart(ownPath);
  std::vector<std::string> args{runner.empty() ? "corvane" : runner, path};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (AreaValue(oltavo_stub_hidden) == "1") args.emplace_back("/hide");
  const int code = RunRunner(args, runner.empty());

  MoveHistory(stem, ownPath, THistoryWay::Out);
  for (const std::string& file : {path, stem + ".History.txt", stem + ".History.old"})
    ::unlink(file.c_str());
  ::rmdir(folder.c_str());
  return code;
}
