/*
 * Provides the loopback TCP ends for the socket tests: client connections, an accepting peer, a
 * port that refuses connections, and a listener whose queue is full. BindLoopback gives each
 * listening helper a port that the kernel picks on 127.0.0.1. Every connection made or accepted
 * here is wrapped in a TTcpConnection, whose constructor sets send and receive timeouts, so
 * blocking calls end after kPeerPatience. TTcpPeer runs one accept thread, which starts a thread
 * per connection to run serve_. Its destructor must stop that acceptor before it joins those
 * threads.
 */
#include "test_support/tcp_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A send or receive that times out fails with EAGAIN. The loops below treat that like the end of
// the stream, which is how kPeerPatience bounds them.
void SetPatience(int fd) {
  timeval patience{};
  patience.tv_sec = kPeerPatience.count();
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
}

// A socket bound to 127.0.0.1 at a free port; returns the fd (or -1) and sets `port`.
int BindLoopback(std::uint16_t& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Port 0 lets bind pick a free port, and getsockname then reads back which port it chose.
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// The kernel's own count: on a listener, TCP_INFO holds the accept queue's length and limit.
bool QueueFull(int listenFd) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (getsockopt(listenFd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
  // The queue counts as full once its length exceeds its limit. A failed getsockopt counts as not
  // full.
  return info.tcpi_unacked > info.tcpi_sacked;
}

}  // namespace

TTcpConnection::TTcpConnection(int fd) : fd_(fd) { SetPatience(fd_); }

TTcpConnection::~TTcpConnection() { Close(); }

bool TTcpConnection::SendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE. A
    // partial send is resumed after the bytes already sent, and a send that returns zero or fails
    // gives false.
    const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string TTcpConnection::ReceiveExactly(size_t count) {
  std::string got;
  char buffer[65536];
  while (got.size() < count) {
    // Never asks for more than is still missing, so bytes past `count` stay in the socket for the
    // next call. For a count of 100000, the first read takes up to 65536 bytes and the next up to
    // 34464.
    const size_t want = std::min(sizeof buffer, count - got.size());
    const ssize_t n = recv(fd_, buffer, want, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

std::string TTcpConnection::ReceiveToEnd() {
  std::string got;
  char buffer[65536];
  for (;;) {
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return got;
    got.append(buffer, static_cast<size_t>(n));
  }
}

void TTcpConnection::Close() {
  if (fd_ >= 0) close(fd_);
  // Marking the fd closed keeps the destructor, or a Reset after Close, from closing it a second
  // time.
  fd_ = -1;
}

void TTcpConnection::Reset() {
  if (fd_ < 0) return;
  // A zero linger time turns the close into a reset.
  linger abort{};
  abort.l_onoff = 1;
  abort.l_linger = 0;
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  Close();
}

void TTcpConnection::SetReceiveBuffer(int bytes) {
  setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

std::unique_ptr<TTcpConnection> ConnectLoopback(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  const sockaddr_in address = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<TTcpConnection>(fd);
}

TTcpPeer::TTcpPeer(TServe serve) : serve_(std::move(serve)) {
  listenFd_ = BindLoopback(port_);
  // If this fails, no acceptor starts. Port() then stays 0 when bind failed, or names a port where
  // nothing accepts when listen failed.
  if (listenFd_ < 0 || listen(listenFd_, 16) != 0) return;
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TTcpPeer::~TTcpPeer() {
  stopping_ = true;
  // Wakes the blocked accept().
  if (listenFd_ >= 0) shutdown(listenFd_, SHUT_RDWR);
  // The acceptor is joined before mutex_ is taken, so no thread can be added to servers_ while
  // they are being joined. Each server thread must return from serve_ for its join to end.
  if (acceptor_.joinable()) acceptor_.join();
  if (listenFd_ >= 0) close(listenFd_);
  const std::lock_guard lock(mutex_);
  for (std::thread& server : servers_) server.join();
}

void TTcpPeer::AcceptLoop() {
  while (!stopping_) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // Any other accept error ends the loop, including the error accept returns once the
      // destructor has shut the socket down.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    const std::lock_guard lock(mutex_);
    servers_.emplace_back([this, fd] {
      // The connection owns fd and closes it when serve_ returns.
      TTcpConnection connection(fd);
      serve_(connection);
    });
  }
}

void TTcpPeer::Echo(TTcpConnection& connection) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = recv(connection.Fd(), buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !connection.SendAll(std::string_view(buffer, static_cast<size_t>(n)))) return;
  }
}

TRefusingPort::TRefusingPort() { fd_ = BindLoopback(port_); }

TRefusingPort::~TRefusingPort() {
  if (fd_ >= 0) close(fd_);
}

TStalledListener::TStalledListener() {
  fd_ = BindLoopback(port_);
  // A backlog of 0 keeps the queue as short as the kernel allows, so only a few filler connections
  // are needed.
  if (fd_ < 0 || listen(fd_, 0) != 0) return;
  const sockaddr_in address = Loopback(port_);
  for (int i = 0; i < 8 && !QueueFull(fd_); ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Each fd is stored before connecting, so the destructor closes it whatever happens next. Any
    // early return leaves full_ false.
    fillers_.push_back(fd);
    const int rc = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (rc != 0 && errno != EINPROGRESS) return;
    // Wait until the connection reached the queue before counting again.
    pollfd probe{fd, POLLOUT, 0};
    // poll takes milliseconds, so the 30-second patience becomes 30000.
    if (poll(&probe, 1, static_cast<int>(kPeerPatience.count() * 1000)) != 1) return;
  }
  full_ = QueueFull(fd_);
}

TStalledListener::~TStalledListener() {
  for (const int fd : fillers_) close(fd);
  if (fd_ >= 0) close(fd_);
}

}  // namespace testing_support
