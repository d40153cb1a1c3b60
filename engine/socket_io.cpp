// TMSocket: sending, receiving, and the server and address fields.
#include <arpa/inet.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>

#include "engine/socket.h"
#include "engine/socket_errors.h"
#include "support/text.h"

namespace engine {

namespace {

std::string DottedText(in_addr_t address) {
  in_addr value{};
  value.s_addr = address;
  char text[INET_ADDRSTRLEN] = {};
  return inet_ntop(AF_INET, &value, text, sizeof text) != nullptr ? text : "";
}

}  // namespace

std::uint16_t TMSocket::CountWouldBlock(std::uint16_t code) const {
  return code == wsa::kWouldBlock && !WouldBlockIsError ? 0 : code;
}

support::Result<int> TMSocket::Send(const void* buffer, int length) {
  return SendWith(buffer, length, 0);
}

support::Result<int> TMSocket::SendUrgent(const void* buffer, int length) {
  return SendWith(buffer, length, MSG_OOB);
}

namespace {

// A count of bytes, or the call's failure.
support::Result<int> Count(support::Status status, ssize_t n) {
  if (!status) return status.Error();
  return static_cast<int>(n);
}

}  // namespace

support::Result<int> TMSocket::SendWith(const void* buffer, int length, int flags) {
  if (fd_ < 0) return Count(Outcome(wsa::kNotSocket), 0);
  if (length <= 0) return 0;
  // Urgent data has no place in a TLS stream: it goes in order with the rest.
  if (tls_) return TlsSend(buffer, length);
  // MSG_NOSIGNAL: a peer that went away is an error code, not a SIGPIPE.
  const ssize_t n = send(fd_, buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
  if (n >= 0) return Count(Outcome(0), n);
  const int error = errno;
  // Only a send that would block asks for the next ready-to-send notification.
  if (error == EAGAIN && writeWatch_) writeWatch_->Rearm(POLLOUT);
  return Count(Outcome(CountWouldBlock(WinSockFromErrno(error))), 0);
}

support::Result<int> TMSocket::Receive(void* buffer, int size) {
  if (fd_ < 0) return Count(Outcome(wsa::kNotSocket), 0);
  if (size <= 0) return 0;
  if (tls_) return TlsReceive(buffer, size);
  const ssize_t n = recv(fd_, buffer, static_cast<size_t>(size), MSG_DONTWAIT);
  const int error = errno;
  // Reading re-enables the data notification, whatever the read found.
  if (!listening_ && readWatch_) readWatch_->Rearm(POLLIN);
  if (n >= 0) {
    // 0 is the end of the stream, unlike "nothing yet"; the close notification follows.
    if (n == 0) endOfStream_ = true;
    return Count(Outcome(0), n);
  }
  const std::uint16_t code = error == EINTR ? wsa::kWouldBlock : WinSockFromErrno(error);
  // A failure ends the connection: the close notice that follows reports it too.
  if (code != wsa::kWouldBlock) readError_ = code;
  return Count(Outcome(CountWouldBlock(code)), 0);
}

int TMSocket::UnsentBytes() const {
  int queued = 0;
  if (fd_ < 0 || ioctl(fd_, SIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

void TMSocket::ShutdownSend() {
  if (fd_ >= 0) shutdown(fd_, SHUT_WR);
}

void TMSocket::SetServer(std::string_view value) {
  server_ = support::Trim(value);
  if (server_.empty()) return;
  // Only a complete dotted address is one: «3com.example» starts with a digit but is a name.
  in_addr probe{};
  if (server_.find('\0') == std::string::npos &&
      inet_pton(AF_INET, server_.c_str(), &probe) == 1) {
    addressText_ = server_;
    hostName_.clear();
  } else {
    hostName_ = server_;
    addressText_.clear();
  }
}

bool TMSocket::SetAddress(std::string_view text) {
  const std::string value(text);
  in_addr parsed{};
  if (value.find('\0') != std::string::npos || inet_aton(value.c_str(), &parsed) == 0) {
    address_.sin_addr.s_addr = htonl(INADDR_NONE);
    return false;
  }
  address_.sin_addr = parsed;
  return true;
}

void TMSocket::SetPort(std::uint16_t port) { address_.sin_port = htons(port); }

void TMSocket::UseResolvedAddress() { address_.sin_addr.s_addr = resolvedAddress_; }

std::string TMSocket::GetRemoteAddress() const { return DottedText(address_.sin_addr.s_addr); }

bool TMSocket::LocalName(sockaddr_in& out) {
  if (fd_ < 0) {
    LastError = wsa::kNotSocket;
    return false;
  }
  socklen_t length = sizeof out;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&out), &length) != 0) {
    LastError = WinSockFromErrno(errno);
    return false;
  }
  LastError = 0;
  return true;
}

std::string TMSocket::GetLocalAddress() {
  sockaddr_in local{};
  return LocalName(local) ? DottedText(local.sin_addr.s_addr) : std::string();
}

std::uint16_t TMSocket::GetLocalPort() {
  sockaddr_in local{};
  return LocalName(local) ? ntohs(local.sin_port) : 0;
}

}  // namespace engine
