// TMSocket: life cycle, connect/listen/accept, notifications and the time-out.
// Sending, receiving and addresses are in socket_io.cpp.
#include "engine/socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/socket_errors.h"

namespace engine {

using support::EventClass;

TMSocket::TMSocket(support::TEventLoop& loop, TLookupFunction lookup)
    : loop_(loop),
      resolver_(loop, std::move(lookup)),
      timer_(loop, 0, [this] { TimerTick(); }, EventClass::Engine) {
  address_.sin_family = AF_INET;
}

TMSocket::~TMSocket() {
  resolver_.Cancel();
  readWatch_.reset();
  writeWatch_.reset();
  if (fd_ >= 0) close(fd_);
}

// Runs an event handler through a copy (it may replace itself); false when the handler
// destroyed this socket, so the caller must not touch it any more.
bool TMSocket::Fire(const std::function<void()>& handler) {
  if (!handler) return true;
  const std::weak_ptr<char> alive = alive_;
  const std::function<void()> call = handler;
  call();
  return !alive.expired();
}

support::Status TMSocket::Outcome(std::uint16_t code) {
  LastError = code;
  if (code == 0) return {};
  return SocketError(code);
}

support::Status TMSocket::CreateSocket() {
  if (fd_ >= 0) return {};
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const std::uint16_t code = fd_ < 0 ? WinSockFromErrno(errno) : 0;
  endOfStream_ = false;
  readError_ = 0;
  ++epoch_;
  return Outcome(code);
}

support::Status TMSocket::RecreateSocket() {
  ReleaseHandle();
  return CreateSocket();
}

// Closes the handle without an event; returns the WinSock code of the close.
std::uint16_t TMSocket::ReleaseHandle() {
  readWatch_.reset();
  writeWatch_.reset();
  ++epoch_;
  connected_ = false;
  connecting_ = false;
  listening_ = false;
  tls_.reset();  // no alert: only SendCloseNotify ends TLS in order
  tlsDone_ = nullptr;
  tlsEnded_ = false;
  tlsReadError_ = 0;
  if (fd_ < 0) return 0;
  // Linux releases the descriptor even when close reports EINTR, so never retry it.
  const int rc = close(fd_);
  fd_ = -1;
  return rc == 0 || errno == EINTR ? 0 : WinSockFromErrno(errno);
}

// The asynchronous select: which notifications the current handle reports from now on.
void TMSocket::Select(bool read, bool write) {
  readWatch_.reset();
  writeWatch_.reset();
  ++epoch_;
  if (fd_ < 0) return;
  if (read) {
    readWatch_ = std::make_unique<support::TFdWatch>(
        loop_, fd_, POLLIN, [this](short) { OnReadable(); }, EventClass::Engine);
  }
  if (write) {
    writeWatch_ = std::make_unique<support::TFdWatch>(
        loop_, fd_, POLLOUT, [this](short) { OnWritable(); }, EventClass::Engine);
  }
}

void TMSocket::ResolveHost(std::string_view name) {
  if (resolver_.Pending()) return;
  LastError = resolver_.Start(std::string(name),
                              [this](TLookupOutcome outcome) { HostLookupDone(outcome); });
  if (LastError == 0) StartTimeout(TimeOut);
}

void TMSocket::HostLookupDone(TLookupOutcome outcome) {
  StopTimeout();
  LastError = outcome.Error;
  // A failed look-up must not leave an earlier look-up's address to connect to.
  resolvedAddress_ = outcome.Error == 0 ? outcome.Address : 0;
  DoHostResolved();
}

void TMSocket::DoHostResolved() { Fire(OnHostResolved); }

namespace {

// Failures that WinSock reports later through the connect notification, while Linux may
// report them from connect() itself (a refused loopback connection, for one).
bool ReportedLater(int error) {
  return error == ECONNREFUSED || error == ENETUNREACH || error == EHOSTUNREACH ||
         error == ETIMEDOUT;
}

}  // namespace

support::Status TMSocket::Connect() {
  if (fd_ < 0) return Outcome(wsa::kNotSocket);
  // Asked here: Linux answers a repeated connect with 0 once the first one completed.
  if (connected_ || connecting_) return Outcome(connected_ ? wsa::kAlreadyConnected : wsa::kAlready);
  // "Any" would reach this machine and "none" is what an unreadable address became.
  const in_addr_t target = address_.sin_addr.s_addr;
  if (target == htonl(INADDR_ANY) || target == htonl(INADDR_NONE)) {
    return Outcome(wsa::kAddressNotAvailable);
  }
  const int rc = connect(fd_, reinterpret_cast<const sockaddr*>(&address_), sizeof address_);
  const int error = rc == 0 ? 0 : errno;
  std::uint16_t code = 0;
  if (error == 0 || error == EINPROGRESS || error == EINTR) {
    // Even an immediate success is told through the notification, as WinSock does.
    code = error == 0 ? 0 : CountWouldBlock(wsa::kWouldBlock);
    Select(false, true);  // the write watch sees the end of the attempt
    connecting_ = true;
  } else if (ReportedLater(error)) {
    Select(false, false);
    code = CountWouldBlock(wsa::kWouldBlock);
    PostNotice(TSocketEvent::Connect, WinSockFromErrno(error));
  } else {
    // Nothing was started: the socket stays as it was.
    return Outcome(WinSockFromErrno(error));
  }
  endOfStream_ = false;
  readError_ = 0;
  if (code == 0) StartTimeout(TimeOut);
  return Outcome(code);
}

support::Status TMSocket::Listen() {
  if (fd_ < 0) return Outcome(wsa::kNotSocket);
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) != 0 ||
      listen(fd_, 2) != 0) {
    return Outcome(WinSockFromErrno(errno));
  }
  listening_ = true;
  Select(true, false);
  return Outcome(0);
}

support::Status TMSocket::Accept(TMSocket& listener) {
  if (listener.fd_ < 0) return Outcome(wsa::kNotSocket);
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  const int fd = accept4(listener.fd_, reinterpret_cast<sockaddr*>(&peer), &length,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
  const int error = errno;
  // Accepting re-enables the listener's offer notification, whatever it found.
  if (listener.listening_ && listener.readWatch_) listener.readWatch_->Rearm(POLLIN);
  if (fd < 0) return Outcome(WinSockFromErrno(error));
  ReleaseHandle();  // a handle we still held is replaced, not leaked
  fd_ = fd;
  address_ = peer;
  connected_ = true;
  endOfStream_ = false;
  readError_ = 0;
  Select(true, true);  // ready-to-send comes once now, as after a connect
  return Outcome(0);
}

void TMSocket::Close() {
  resolver_.Cancel();
  StopTimeout();
  if (fd_ < 0) return;
  LastError = ReleaseHandle();
  Fire(OnDisconnected);
}

void TMSocket::OnReadable() {
  if (listening_) {
    HandleNotice(TSocketEvent::Accept, 0);
    return;
  }
  if (tls_ && !tls_->Established()) {
    ContinueHandshake();
    return;
  }
  // What the owner's last Receive found: the end of the stream or a failure, reported now
  // that the bytes before it were taken.
  if (endOfStream_ || readError_ != 0) {
    HandleNotice(TSocketEvent::Close, readError_);
    return;
  }
  // The owner's Receive tells data from the end by its own result: no extra call per read.
  if (OnDataAvailable || (tls_ && tls_->Pending())) {
    HandleNotice(TSocketEvent::Read, 0);
    return;
  }
  // Nobody reads: a peek tells data (left for a later Receive) from the end of the stream.
  char probe = 0;
  const ssize_t n = recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) {
    HandleNotice(TSocketEvent::Read, 0);
  } else if (n == 0) {
    HandleNotice(TSocketEvent::Close, 0);
  } else if (errno == EAGAIN || errno == EINTR) {
    readWatch_->Rearm(POLLIN);  // nothing after all: keep waiting
  } else {
    HandleNotice(TSocketEvent::Close, WinSockFromErrno(errno));
  }
}

void TMSocket::OnWritable() {
  if (tls_ && !tls_->Established() && !connecting_) {
    ContinueHandshake();
    return;
  }
  if (!connecting_) {
    HandleNotice(TSocketEvent::Write, 0);
    return;
  }
  connecting_ = false;
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  const std::uint16_t code = WinSockFromErrno(error);
  if (code == 0) {
    readWatch_ = std::make_unique<support::TFdWatch>(
        loop_, fd_, POLLIN, [this](short) { OnReadable(); }, EventClass::Engine);
    // Ready-to-send follows the connect notification, once its handler has returned.
    writeWatch_->Rearm(POLLOUT);
  }
  HandleNotice(TSocketEvent::Connect, code);
}

// Queues a notification for a later pump; dropped when the handle changed meanwhile.
void TMSocket::PostNotice(TSocketEvent event, std::uint16_t error) {
  loop_.Post(
      [alive = std::weak_ptr<char>(alive_), this, epoch = epoch_, event, error] {
        if (!alive.expired() && epoch == epoch_) HandleNotice(event, error);
      },
      EventClass::Engine);
}

// The socket notification (message 2125): LastError is the notification's error.
void TMSocket::HandleNotice(TSocketEvent event, std::uint16_t error) {
  LastError = error;
  switch (event) {
    case TSocketEvent::Read:
      if (Fire(OnDataAvailable)) StopTimeout();
      return;
    case TSocketEvent::Write:
      Fire(OnReadyToSend);
      return;
    case TSocketEvent::Accept:
      Fire(OnAccept);
      return;
    case TSocketEvent::Connect:
      connected_ = error == 0;
      StopTimeout();
      Fire(OnConnected);
      return;
    case TSocketEvent::Close:
      // Closed whether or not it ever connected, so the handle is never leaked.
      ReleaseHandle();
      Fire(OnDisconnected);
      return;
  }
}

void TMSocket::PostMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  loop_.Post(
      [alive = std::weak_ptr<char>(alive_), this, message = TSocketMessage{msg, wParam, lParam}] {
        if (!alive.expired()) HandleMessage(message);
      },
      EventClass::Engine);
}

void TMSocket::HandleMessage(const TSocketMessage& message) {
  if (message.Msg <= kSocketMessage || !OnCustomMessage) return;
  const auto handler = OnCustomMessage;
  handler(message);
}

void TMSocket::StartTimeout(int seconds) {
  timer_.SetInterval(0);
  countdown_ = seconds > 0 ? seconds : 0;
  if (countdown_ > 0) timer_.SetInterval(1000);
}

void TMSocket::StopTimeout() { StartTimeout(0); }

// The tick that reaches zero fires once; the countdown stops with it.
void TMSocket::TimerTick() {
  if (countdown_ <= 0 || --countdown_ > 0) return;
  StopTimeout();
  if (OnTimeOut) {
    Fire(OnTimeOut);
  } else {
    Close();
  }
}

}  // namespace engine
