/*
 * Runs a scripted FTP server as a Python child process for tests and reads back what it saw. Each
 * constructor makes a private temporary folder and writes or locates the script, and Start
 * launches the server there, learning its port from a port file. The log file, one event per line
 * tagged with a kind letter and a blank, feeds Commands and Problems, and uploads land as numbered
 * files. WaitDone collects the exit code, and the destructor kills a server still running and
 * deletes the folder.
 */
#include "test_support/fake_ftp.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

const std::string kSourceDir = CORVANE_SOURCE_DIR;
// Debian's interpreter: the server needs only the standard library, and this one is always
// there on the machines we support.
const char* const kPython = "/usr/bin/python3";

std::string MakeTempDir() {
  // mkdtemp replaces the XXXXXX in place, so pattern holds the created path on success; empty text
  // means failure, which the constructors record in error_.
  std::string pattern = (fs::temp_directory_path() / "corvane-fake-ftp-XXXXXX").string();
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// The log writes "\\" for a backslash and "\xHH" for a byte outside printable ASCII.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The doubled backslash is tested first, so a doubled backslash followed by "x41" gives a
    // backslash and the text "x41", not a byte.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

TFakeFtp::TFakeFtp(const std::string& script, const std::string& baseDir) {
  dir_ = MakeTempDir();
  if (dir_.empty()) {
    error_ = "no temporary folder";
    return;
  }
  { std::ofstream(dir_ + "/script.txt", std::ios::binary) << script; }
  // An empty baseDir falls back to the tests/fake_ftp folder of the source tree.
  Start(dir_ + "/script.txt", baseDir.empty() ? kSourceDir + "/tests/fake_ftp" : baseDir);
}

TFakeFtp::TFakeFtp(const TScriptFile& file) {
  dir_ = MakeTempDir();
  if (dir_.empty()) {
    error_ = "no temporary folder";
    return;
  }
  // For a script file, the base folder is the one holding the script.
  Start(file.path, fs::absolute(file.path).parent_path().string());
}

TFakeFtp::~TFakeFtp() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

void TFakeFtp::Start(const std::string& scriptPath, const std::string& baseDir) {
  // The server writes its port into the port file it is given and is told to stop after 120
  // seconds.
  port_ = StartListeningProgram({kPython, kSourceDir + "/tests/fake_ftp/fake_ftp.py", scriptPath,
                                 dir_ + "/log.txt", "--port-file", dir_ + "/port", "--base", baseDir,
                                 "--max-seconds", "120"},
                                dir_, dir_ + "/port", dir_ + "/out.txt", pid_, error_);
}

bool TFakeFtp::WaitDone(int seconds) {
  if (pid_ > 0) {
    exitCode_ = WaitProgram(pid_, seconds);
    // Clearing pid_ keeps the destructor from killing a process already waited for; later calls
    // return the stored code.
    pid_ = -1;
  }
  return exitCode_ == 0;
}

std::string TFakeFtp::Log() const { return TTempDir::ReadFile(dir_ + "/log.txt"); }

std::vector<std::string> TFakeFtp::LinesOf(char kind) const {
  std::vector<std::string> lines;
  std::istringstream in(Log());
  std::string line;
  while (std::getline(in, line)) {
    // Only lines that start with the kind letter and a blank count, and both are cut off.
    if (line.size() >= 2 && line[0] == kind && line[1] == ' ') lines.push_back(line.substr(2));
  }
  return lines;
}

std::vector<std::string> TFakeFtp::Commands() const {
  std::vector<std::string> commands = LinesOf('C');
  for (std::string& c : commands) c = Unescape(c);
  return commands;
}

std::vector<std::string> TFakeFtp::Problems() const { return LinesOf('!'); }

std::string TFakeFtp::Upload(int n) const {
  return TTempDir::ReadFile(dir_ + "/upload-" + std::to_string(n) + ".bin");
}

std::string TFakeFtp::PatternBytes(size_t count) {
  std::string bytes(count, '\0');
  // Bytes 0 to 250 repeat, so byte 251 is 0 again.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

}  // namespace testing_support
