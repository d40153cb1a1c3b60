#pragma once
// Test helper: a real FTP server (vsftpd, proftpd, pure-ftpd or pyftpdlib) on a free port of
// 127.0.0.1 serving `dataDir`, started by tests/peers/start-NAME.sh for one test and stopped
// with all its processes by tests/peers/stop.sh in the destructor (or, should the test
// process die, by a watcher once it is gone). Needs root and
// scripts/install-deps.sh (CI has both). The start script chowns `dataDir` to the test user
// ftptest (pyftpdlib runs as root instead); the facts about each server are in the scripts.
//
//   TFtpPeer server("vsftpd", dataDir);
//   ASSERT_TRUE(server.Started()) << server.Error();
//   ... connect to 127.0.0.1:server.Port() as server.User() / server.Pass() ...
// Tests: tests/peers/peers_test.cpp
#include <map>
#include <cctype>
#include <string>
#include <vector>

namespace testing_support {

// Names the tests of a suite run once per server: "pure-ftpd" becomes "pure_ftpd".
struct PeerTestName {
  template <class TParamInfo>
  std::string operator()(const TParamInfo& info) const {
    std::string name = info.param;
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
  }
};

class TFtpPeer {
 public:
  TFtpPeer(const std::string& name, const std::string& dataDir);
  ~TFtpPeer();
  TFtpPeer(const TFtpPeer&) = delete;
  TFtpPeer& operator=(const TFtpPeer&) = delete;

  // The servers the scripts know.
  static const std::vector<std::string>& Names();

  bool Started() const { return port_ > 0; }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  // The passive range is PasvMin()..PasvMax(), right after the control port.
  int PasvMin() const { return std::stoi(Value("PASV_MIN")); }
  int PasvMax() const { return std::stoi(Value("PASV_MAX")); }
  int Pid() const { return std::stoi(Value("PID")); }
  std::string User() const { return Value("USER"); }
  std::string Pass() const { return Value("PASS"); }
  std::string RunDir() const { return Value("RUNDIR"); }
  // "ftp://USER:PASS@127.0.0.1:PORT/"
  std::string Url() const;

  // Stops the server and removes its run folder; true when no process was left behind.
  // The destructor calls it when the test did not. The values above stay readable.
  bool Stop();

 private:
  std::string Value(const std::string& key) const;

  std::map<std::string, std::string> values_;
  std::string error_;
  int port_ = 0;
  bool stopped_ = false;
};

}  // namespace testing_support
