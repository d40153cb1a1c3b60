#pragma once
// Test helper: runs the scripted fake FTP server (tests/fake_ftp/fake_ftp.py, whose header
// documents the script format) on a free port of 127.0.0.1 for one test, and reads back what
// the client sent. The server plays its script once and exits; the destructor kills it if
// it is still running.
//
//   TFakeFtp server("< 220 hi\n> USER *\n< 331 pw\n> PASS *\n< 230 in\n");
//   ASSERT_TRUE(server.Started()) << server.Error();
//   ... connect the client to server.Port() ...
//   ASSERT_TRUE(server.WaitDone());
//   EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER anna", "PASS pw", "QUIT"}));
//   EXPECT_TRUE(server.Problems().empty()) << server.Log();
// Tests: tests/fake_ftp/fake_ftp_test.cpp
#include <string>
#include <vector>

namespace testing_support {

class TFakeFtp {
 public:
  // The path of a script file, as opposed to the text of a script.
  struct TScriptFile {
    std::string path;
  };

  // `script` is the script's text; `data file` steps read from `baseDir` (default: the
  // source folder tests/fake_ftp).
  explicit TFakeFtp(const std::string& script, const std::string& baseDir = "");
  // `data file` steps read from the script file's folder.
  explicit TFakeFtp(const TScriptFile& file);
  ~TFakeFtp();
  TFakeFtp(const TFakeFtp&) = delete;
  TFakeFtp& operator=(const TFakeFtp&) = delete;

  bool Started() const { return port_ > 0; }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }

  // Waits up to `seconds` for the server to finish its script; true when it ended normally.
  // The server ends when the client has closed the control connection after the last step.
  bool WaitDone(int seconds = 30);
  // The whole log (see fake_ftp.py), the command lines as the client sent them (the exact
  // bytes without CRLF), the problem lines.
  std::string Log() const;
  std::vector<std::string> Commands() const;
  std::vector<std::string> Problems() const;
  // The bytes of the n-th `data recv` (from 1).
  std::string Upload(int n) const;
  // The bytes `data bytes N` sends: byte i is i % 251.
  static std::string PatternBytes(size_t count);

 private:
  void Start(const std::string& scriptPath, const std::string& baseDir);
  std::vector<std::string> LinesOf(char kind) const;

  std::string dir_;
  std::string error_;
  int pid_ = -1;
  int port_ = 0;
  int exitCode_ = -1;
};

}  // namespace testing_support
