#pragma once
// Test helper: the other end of a TCP connection on 127.0.0.1, for the socket tests. The peer
// uses plain blocking sockets on threads of its own, so it never depends on the event loop
// under test. Every blocking call gives up after kPeerPatience, so a broken test fails
// instead of hanging.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

inline constexpr std::chrono::seconds kPeerPatience{30};

// One blocking connection; closed on destruction.
class TTcpConnection {
 public:
  explicit TTcpConnection(int fd);
  ~TTcpConnection();
  TTcpConnection(const TTcpConnection&) = delete;
  TTcpConnection& operator=(const TTcpConnection&) = delete;

  int Fd() const { return fd_; }
  bool SendAll(std::string_view bytes);
  // Up to `count` bytes; fewer when the stream ends (or stalls past kPeerPatience) first.
  std::string ReceiveExactly(size_t count);
  std::string ReceiveToEnd();  // until the other end closes
  void Close();                // orderly: the other end sees the end of the stream
  void Reset();                // abortive: the other end sees a connection reset
  void SetReceiveBuffer(int bytes);

 private:
  int fd_;
};

// A blocking client connected to 127.0.0.1:port; null when the connection failed.
std::unique_ptr<TTcpConnection> ConnectLoopback(std::uint16_t port);

// A listening peer on 127.0.0.1 at a port the system chose. Each accepted connection is
// served by `serve` on a thread of its own; the destructor stops listening and waits for
// those threads, so `serve` must end (the test releases whatever it waits for).
class TTcpPeer {
 public:
  using TServe = std::function<void(TTcpConnection&)>;
  explicit TTcpPeer(TServe serve = Echo);
  ~TTcpPeer();
  TTcpPeer(const TTcpPeer&) = delete;
  TTcpPeer& operator=(const TTcpPeer&) = delete;

  std::uint16_t Port() const { return port_; }
  // Sends back whatever arrives until the other end closes.
  static void Echo(TTcpConnection& connection);

 private:
  void AcceptLoop();
  TServe serve_;
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::thread> servers_;  // guarded by mutex_
  std::thread acceptor_;
};

// A port on 127.0.0.1 where nothing listens, held so no one else takes it: connecting to it
// is refused.
class TRefusingPort {
 public:
  TRefusingPort();
  ~TRefusingPort();
  TRefusingPort(const TRefusingPort&) = delete;
  TRefusingPort& operator=(const TRefusingPort&) = delete;
  std::uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// A listener that never accepts and whose queue is already full: the kernel drops further
// connection attempts, so they stay pending until the client gives up.
class TStalledListener {
 public:
  TStalledListener();
  ~TStalledListener();
  TStalledListener(const TStalledListener&) = delete;
  TStalledListener& operator=(const TStalledListener&) = delete;
  std::uint16_t Port() const { return port_; }
  // false when the queue could not be seen to fill (then a test cannot rely on it)
  bool Full() const { return full_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
  bool full_ = false;
  std::vector<int> fillers_;
};

}  // namespace testing_support
