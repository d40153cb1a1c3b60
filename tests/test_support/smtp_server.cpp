#include "test_support/smtp_server.h"

#include <signal.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

const std::string kSourceDir = CORVANE_SOURCE_DIR;
// Debian's interpreter, which has the aiosmtpd package.
const char* const kPython = "/usr/bin/python3";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TSmtpServer::TSmtpServer(const std::vector<std::string>& options) {
  std::string pattern = (fs::temp_directory_path() / "corvane-smtp-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "no temporary folder";
    return;
  }
  dir_ = pattern;
  std::vector<std::string> args{kPython, kSourceDir + "/tests/mail/smtp_server.py", dir_, "--port-file",
                                dir_ + "/port"};
  args.insert(args.end(), options.begin(), options.end());
  port_ = StartListeningProgram(args, dir_, dir_ + "/port", dir_ + "/out.txt", pid_, error_);
}

TSmtpServer::~TSmtpServer() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

int TSmtpServer::Messages() const {
  int n = 0;
  while (fs::exists(dir_ + "/message-" + std::to_string(n + 1) + ".eml")) ++n;
  return n;
}

std::string TSmtpServer::Raw(int n) const {
  return TTempDir::ReadFile(dir_ + "/message-" + std::to_string(n) + ".eml");
}

std::vector<std::string> TSmtpServer::Envelope(int n) const {
  return Lines(TTempDir::ReadFile(dir_ + "/envelope-" + std::to_string(n) + ".txt"));
}

std::optional<std::string> TSmtpServer::Header(int n, const std::string& name) const {
  for (const std::string& line : Lines(TTempDir::ReadFile(dir_ + "/message-" + std::to_string(n) + "/headers")))
    if (line.size() > name.size() + 1 && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0 &&
        line.compare(name.size(), 2, ": ") == 0)
      return line.substr(name.size() + 2);
  return std::nullopt;
}

std::string TSmtpServer::Body(int n) const { return Attachment(n, "body"); }

std::string TSmtpServer::Attachment(int n, const std::string& fileName) const {
  return TTempDir::ReadFile(dir_ + "/message-" + std::to_string(n) + "/" + fileName);
}

std::vector<std::string> TSmtpServer::Commands() const { return Lines(TTempDir::ReadFile(dir_ + "/log.txt")); }

}  // namespace testing_support
