#include "test_support/ftp_peer.h"

#include <unistd.h>

#include <sstream>

#include "test_support/run_program.h"

namespace testing_support {

namespace {

const std::string kPeers = std::string(CORVANE_SOURCE_DIR) + "/tests/peers";

}  // namespace

const std::vector<std::string>& TFtpPeer::Names() {
  static const std::vector<std::string> names = {"vsftpd", "proftpd", "pure-ftpd", "pyftpdlib"};
  return names;
}

TFtpPeer::TFtpPeer(const std::string& name, const std::string& dataDir) {
  // With our pid, the server is stopped even when this test process dies first.
  const TProgramResult r =
      RunProgram({"/bin/bash", kPeers + "/start-" + name + ".sh", dataDir, std::to_string(getpid())}, "/");
  if (r.exitCode != 0) {
    error_ = "start-" + name + ".sh failed (" + std::to_string(r.exitCode) + "): " + r.err;
    return;
  }
  // One KEY=VALUE a line; a value may hold blanks.
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values_[line.substr(0, eq)] = line.substr(eq + 1);
  }
  port_ = values_.count("PORT") != 0 ? std::stoi(values_["PORT"]) : 0;
  if (port_ == 0) error_ = "start-" + name + ".sh printed no port: " + r.out;
}

TFtpPeer::~TFtpPeer() { Stop(); }

std::string TFtpPeer::Url() const {
  return "ftp://" + User() + ":" + Pass() + "@127.0.0.1:" + std::to_string(port_) + "/";
}

bool TFtpPeer::Stop() {
  if (stopped_ || values_.count("RUNDIR") == 0) return true;
  const TProgramResult r = RunProgram({"/bin/bash", kPeers + "/stop.sh", RunDir()}, "/");
  stopped_ = true;
  if (r.exitCode != 0) error_ = "stop.sh failed: " + r.err;
  return r.exitCode == 0;
}

std::string TFtpPeer::Value(const std::string& key) const {
  const auto it = values_.find(key);
  return it != values_.end() ? it->second : std::string();
}

}  // namespace testing_support
