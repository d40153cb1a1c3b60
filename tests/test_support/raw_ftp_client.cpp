#include "test_support/raw_ftp_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <regex>

namespace testing_support {

namespace {

using TClock = std::chrono::steady_clock;

int MillisLeft(TClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until `fd` is readable (or writable); false on time-out.
bool WaitFor(int fd, short events, TClock::time_point deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = poll(&p, 1, MillisLeft(deadline));
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

}  // namespace

TRawConnection::~TRawConnection() { Close(); }

TRawConnection& TRawConnection::operator=(TRawConnection&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

TRawConnection TRawConnection::Connect(int port, int seconds) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return {};
  TRawConnection c(fd);
  const sockaddr_in a = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    if (errno != EINPROGRESS) return {};
    if (!WaitFor(fd, POLLOUT, TClock::now() + std::chrono::seconds(seconds))) return {};
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return {};
  }
  return c;
}

bool TRawConnection::Send(const std::string& bytes) {
  size_t done = 0;
  const auto deadline = TClock::now() + std::chrono::seconds(10);
  while (done < bytes.size()) {
    const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFor(fd_, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::string TRawConnection::ReadSome(int seconds, size_t max) {
  if (fd_ < 0 || !WaitFor(fd_, POLLIN, TClock::now() + std::chrono::seconds(seconds))) return {};
  std::string buf(max, '\0');
  const ssize_t n = recv(fd_, buf.data(), max, 0);
  buf.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return buf;
}

std::string TRawConnection::ReadToEnd(int seconds) {
  std::string all;
  for (;;) {
    const std::string part = ReadSome(seconds);
    if (part.empty()) return all;
    all += part;
  }
}

bool TRawConnection::PeerClosed(int seconds) {
  if (fd_ < 0 || !WaitFor(fd_, POLLIN, TClock::now() + std::chrono::seconds(seconds))) return false;
  char c;
  return recv(fd_, &c, 1, MSG_PEEK) <= 0;
}

void TRawConnection::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

TRawListener::TRawListener() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Loopback(0);
  socklen_t len = sizeof a;
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    return;
  }
  port_ = ntohs(a.sin_port);
}

TRawListener::~TRawListener() {
  if (fd_ >= 0) close(fd_);
}

std::string TRawListener::PortCommand() const {
  return "PORT 127,0,0,1," + std::to_string(port_ >> 8) + "," + std::to_string(port_ & 255);
}

std::string TRawListener::EprtCommand() const {
  return "EPRT |1|127.0.0.1|" + std::to_string(port_) + "|";
}

TRawConnection TRawListener::Accept(int seconds) {
  if (fd_ < 0 || !WaitFor(fd_, POLLIN, TClock::now() + std::chrono::seconds(seconds))) return {};
  return TRawConnection(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
}

bool TRawFtpClient::Connect(int port, int seconds) {
  control_ = TRawConnection::Connect(port, seconds);
  pending_.clear();
  return control_.IsOpen();
}

std::string TRawFtpClient::ReadReply(int seconds) {
  const auto deadline = TClock::now() + std::chrono::seconds(seconds);
  // A reply ends with a line "ddd " whose code is the first line's (RFC 959 multi-line form).
  size_t lineStart = 0;
  for (;;) {
    const size_t eol = pending_.find("\r\n", lineStart);
    if (eol != std::string::npos) {
      const std::string line = pending_.substr(lineStart, eol - lineStart);
      const bool last = line.size() >= 4 && line[3] == ' ' && line.compare(0, 3, pending_, 0, 3) == 0;
      lineStart = eol + 2;
      if (last) {
        std::string reply = pending_.substr(0, lineStart);
        pending_.erase(0, lineStart);
        return reply;
      }
      continue;
    }
    const int left = MillisLeft(deadline);
    const std::string part = left > 0 ? control_.ReadSome((left + 999) / 1000) : std::string();
    if (part.empty()) return {};
    pending_ += part;
  }
}

std::string TRawFtpClient::Command(const std::string& line, int seconds) {
  if (!control_.Send(line + "\r\n")) return {};
  return ReadReply(seconds);
}

bool TRawFtpClient::Login(const std::string& user, const std::string& pass) {
  if (ReplyCode(ReadReply()) != 220) return false;
  const int code = ReplyCode(Command("USER " + user));
  if (code == 230) return true;
  return code == 331 && ReplyCode(Command("PASS " + pass)) == 230;
}

int ReplyCode(const std::string& reply) {
  if (reply.size() < 3) return -1;
  for (int i = 0; i < 3; ++i) {
    if (reply[i] < '0' || reply[i] > '9') return -1;
  }
  return std::stoi(reply.substr(0, 3));
}

int PassivePort(const std::string& reply) {
  std::smatch m;
  static const std::regex pasv(R"(\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\))");
  static const std::regex epsv(R"(\(\|\|\|(\d+)\|\))");
  if (std::regex_search(reply, m, pasv)) return std::stoi(m[5]) * 256 + std::stoi(m[6]);
  if (std::regex_search(reply, m, epsv)) return std::stoi(m[1]);
  return -1;
}

}  // namespace testing_support
