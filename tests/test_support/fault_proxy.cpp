#include "test_support/fault_proxy.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

const std::string kProxy = std::string(CORVANE_SOURCE_DIR) + "/tests/fake_ftp/fault_proxy.py";

const char* DataName(TProxyFault::TData data) {
  switch (data) {
    case TProxyFault::TData::Close: return "close";
    case TProxyFault::TData::Reset: return "reset";
  }
  return "close";
}

const char* ControlName(TProxyFault::TControl control) {
  switch (control) {
    case TProxyFault::TControl::Reply426: return "426";
    case TProxyFault::TControl::Drop: return "close";
  }
  return "426";
}

}  // namespace

TFaultProxy::TFaultProxy(int serverPort, const TProxyFault& fault) {
  std::string pattern = (fs::temp_directory_path() / "corvane-fault-proxy-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "no temporary folder";
    return;
  }
  dir_ = pattern;
  // The same interpreter as the fake server's: standard library only.
  port_ = StartListeningProgram(
      {"/usr/bin/python3", kProxy, std::to_string(serverPort), dir_ + "/log.txt", "--port-file",
       dir_ + "/port", "--cut", fault.command, "--after", std::to_string(fault.after), "--data",
       DataName(fault.data), "--control", ControlName(fault.control), "--max-seconds", "300"},
      dir_, dir_ + "/port", dir_ + "/out.txt", pid_, error_);
}

TFaultProxy::~TFaultProxy() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

std::string TFaultProxy::Log() const { return TTempDir::ReadFile(dir_ + "/log.txt"); }

bool TFaultProxy::Cut() const { return Log().find("\nD cut after ") != std::string::npos; }

}  // namespace testing_support
