#pragma once
// Test helper: the plainest blocking FTP client, on loopback only and with every wait bounded,
// for testing the test servers themselves (tests/fake_ftp/, tests/peers/) apart from the
// engine. Each method returns what happened; nothing throws.
#include <string>

namespace testing_support {

// A connected TCP socket to 127.0.0.1, closed on destruction.
class TRawConnection {
 public:
  TRawConnection() = default;
  explicit TRawConnection(int fd) : fd_(fd) {}
  ~TRawConnection();
  TRawConnection(TRawConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TRawConnection& operator=(TRawConnection&& other) noexcept;

  // Connects to 127.0.0.1:port within `seconds`.
  static TRawConnection Connect(int port, int seconds = 10);
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  bool Send(const std::string& bytes);
  // Reads what arrives within `seconds`, at most `max` bytes; empty on end, error or time-out.
  std::string ReadSome(int seconds, size_t max = 65536);
  // Reads until the peer closes (or `seconds` pass without a byte).
  std::string ReadToEnd(int seconds = 10);
  // True when the peer closed or reset the connection within `seconds`.
  bool PeerClosed(int seconds = 10);
  void Close();

 private:
  int fd_ = -1;
};

// A listener on 127.0.0.1 at a free port, for active-mode data connections.
class TRawListener {
 public:
  TRawListener();
  ~TRawListener();
  TRawListener(const TRawListener&) = delete;
  TRawListener& operator=(const TRawListener&) = delete;
  int Port() const { return port_; }
  // "PORT 127,0,0,1,p1,p2" and "EPRT |1|127.0.0.1|port|" for this listener.
  std::string PortCommand() const;
  std::string EprtCommand() const;
  TRawConnection Accept(int seconds = 10);

 private:
  int fd_ = -1;
  int port_ = 0;
};

class TRawFtpClient {
 public:
  bool Connect(int port, int seconds = 10);
  // One whole reply (every line of a multi-line one, each with its CRLF), or empty when the
  // connection ended or no complete reply came within `seconds`.
  std::string ReadReply(int seconds = 10);
  // Sends `line` and CRLF, then reads the reply.
  std::string Command(const std::string& line, int seconds = 10);
  bool Login(const std::string& user, const std::string& pass);
  TRawConnection& Control() { return control_; }
  // Bytes received after the last complete reply.
  const std::string& Pending() const { return pending_; }

 private:
  TRawConnection control_;
  std::string pending_;
};

// The reply code of a reply (its first three characters as a number), or -1.
int ReplyCode(const std::string& reply);
// The port a 227 or 229 reply names, or -1.
int PassivePort(const std::string& reply);

}  // namespace testing_support
