// TMSocket: TLS on the connected socket: the handshake driven by the socket's own
// notifications, sending and receiving through it, and the close_notify.
#include <poll.h>

#include <utility>

#include "engine/socket.h"
#include "engine/socket_errors.h"

namespace engine {

namespace {

support::Result<int> Count(support::Status status, int n) {
  if (!status) return status.Error();
  return n;
}

std::uint16_t TlsFailureCode(const TTlsStream::TStep& step) {
  return step.SystemError != 0 ? WinSockFromErrno(step.SystemError) : wsa::kConnectionAborted;
}

}  // namespace

void TMSocket::StartTls(std::shared_ptr<TTlsContext> context, bool resume,
                        std::function<void(support::Status)> done) {
  tls_ = std::make_unique<TTlsStream>(std::move(context), fd_, resume);
  tlsDone_ = std::move(done);
  tlsEnded_ = false;
  tlsReadError_ = 0;
  loop_.Post(
      [alive = std::weak_ptr<char>(alive_), this, epoch = epoch_] {
        if (!alive.expired() && epoch == epoch_ && tls_) ContinueHandshake();
      },
      support::EventClass::Engine);
}

// One step of the handshake: it goes on when the socket is readable or writable, as OpenSSL
// asks; the end (either way) goes to the owner's `done`.
void TMSocket::ContinueHandshake() {
  const TTlsStream::TStep step = tls_->Handshake();
  switch (step.Io) {
    case TTlsStream::TIo::WantRead:
      if (readWatch_) readWatch_->Rearm(POLLIN);
      return;
    case TTlsStream::TIo::WantWrite:
      if (writeWatch_) writeWatch_->Rearm(POLLOUT);
      return;
    case TTlsStream::TIo::Done: {
      if (readWatch_) readWatch_->Rearm(POLLIN);
      // Ready-to-send comes once now, as after a connect.
      if (writeWatch_) writeWatch_->Rearm(POLLOUT);
      // The server's first bytes (an implicit server's greeting) may have come with the
      // handshake's last flight and wait inside OpenSSL, where no watch sees them.
      PostReadCheck();
      const auto done = std::exchange(tlsDone_, nullptr);
      if (done) done({});
      return;
    }
    case TTlsStream::TIo::Closed:
    case TTlsStream::TIo::Failed: {
      LastError = TlsFailureCode(step);
      const auto done = std::exchange(tlsDone_, nullptr);
      if (done) done(support::TError{step.SystemError, step.Text});
      return;
    }
  }
}

// A read notice on a later pump when the socket's watch may never fire for what is due.
void TMSocket::PostReadCheck() {
  loop_.Post(
      [alive = std::weak_ptr<char>(alive_), this, epoch = epoch_] {
        if (!alive.expired() && epoch == epoch_ && fd_ >= 0) OnReadable();
      },
      support::EventClass::Engine);
}

std::string TMSocket::TlsDescription() const { return tls_ ? tls_->Description() : ""; }

bool TMSocket::SendCloseNotify() {
  if (!tls_ || fd_ < 0) return true;
  if (tls_->SendCloseNotify()) return true;
  if (writeWatch_) writeWatch_->Rearm(POLLOUT);
  return false;
}

support::Result<int> TMSocket::TlsSend(const void* buffer, int length) {
  if (!tls_->Established()) return Count(Outcome(CountWouldBlock(wsa::kWouldBlock)), 0);
  const TTlsStream::TStep step = tls_->Write(static_cast<const char*>(buffer), length);
  switch (step.Io) {
    case TTlsStream::TIo::Done:
      return Count(Outcome(0), step.Bytes);
    case TTlsStream::TIo::WantRead:
    case TTlsStream::TIo::WantWrite:
      if (writeWatch_) writeWatch_->Rearm(POLLOUT);
      return Count(Outcome(CountWouldBlock(wsa::kWouldBlock)), 0);
    case TTlsStream::TIo::Closed:
      return Count(Outcome(wsa::kConnectionAborted), 0);
    case TTlsStream::TIo::Failed:
      return Count(Outcome(TlsFailureCode(step)), 0);
  }
  return 0;
}

// Reads as many records as the socket holds, up to `size`: one record per notification would
// cost a poll per 16 KiB. The end and a failure behave as on a plain socket: told by the
// Receive that meets them, then by the close notice.
support::Result<int> TMSocket::TlsReceive(void* buffer, int size) {
  char* const out = static_cast<char*>(buffer);
  int total = 0;
  while (total < size && !tlsEnded_ && tlsReadError_ == 0 && tls_->Established()) {
    const TTlsStream::TStep step = tls_->Read(out + total, size - total);
    if (step.Io == TTlsStream::TIo::Done) {
      total += step.Bytes;
    } else if (step.Io == TTlsStream::TIo::Closed) {
      // Answered at once, before the close notice reaches the owner and the handle goes:
      // a server that misses it forgets the session the next data connection resumes.
      tlsEnded_ = true;
      (void)tls_->SendCloseNotify();
    } else if (step.Io == TTlsStream::TIo::Failed) {
      tlsReadError_ = TlsFailureCode(step);
    } else {
      break;  // nothing more for now
    }
  }
  if (!listening_ && readWatch_) readWatch_->Rearm(POLLIN);
  // What OpenSSL holds or met is no event on the socket: a check on the next pump tells it.
  const bool due = tlsEnded_ || tlsReadError_ != 0 || tls_->Pending();
  if (total > 0) {
    if (due) PostReadCheck();
    return Count(Outcome(0), total);
  }
  if (tlsEnded_) {
    endOfStream_ = true;
    PostReadCheck();
    return Count(Outcome(0), 0);
  }
  if (tlsReadError_ != 0) {
    readError_ = tlsReadError_;
    PostReadCheck();
    return Count(Outcome(CountWouldBlock(tlsReadError_)), 0);
  }
  return Count(Outcome(CountWouldBlock(wsa::kWouldBlock)), 0);
}

}  // namespace engine
