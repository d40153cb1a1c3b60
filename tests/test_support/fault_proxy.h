#pragma once
// Test helper: runs the fault-injecting FTP proxy (tests/fake_ftp/fault_proxy.py, whose header
// tells what it does) in front of an FTP server on 127.0.0.1 for one test. It cuts one
// transfer at a chosen byte, whatever the client sends around it; the destructor stops it.
//
//   TFaultProxy proxy(server.Port(), {.command = "STOR *", .after = 65536});
//   ASSERT_TRUE(proxy.Started()) << proxy.Error();
//   ... connect the client to proxy.Port(), passive mode ...
//   EXPECT_TRUE(proxy.Cut()) << proxy.Log();
// Tests: tests/fake_ftp/fault_proxy_test.cpp
#include <cstdint>
#include <string>

namespace testing_support {

struct TProxyFault {
  enum class TData { Close, Reset };    // the client's data connection ends with FIN or RST
  enum class TControl { Reply426, Drop };  // the transfer's reply becomes 426, or the session drops
  std::string command = "RETR *";       // globs on the transfer command line, "|" between them
  std::int64_t after = 0;               // bytes passed on before the cut
  TData data = TData::Close;
  TControl control = TControl::Reply426;
};

class TFaultProxy {
 public:
  TFaultProxy(int serverPort, const TProxyFault& fault);
  ~TFaultProxy();
  TFaultProxy(const TFaultProxy&) = delete;
  TFaultProxy& operator=(const TFaultProxy&) = delete;

  bool Started() const { return port_ > 0; }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  std::string Log() const;
  // True once the fault happened (the log's "D cut" line).
  bool Cut() const;

 private:
  std::string dir_;
  std::string error_;
  int pid_ = -1;
  int port_ = 0;
};

}  // namespace testing_support
