/*
 * Wraps one data socket of a transfer, opened either by connecting out (Connect) or by listening
 * and accepting (Listen). Both paths reach SocketConnected, which either goes straight to
 * Established or first runs a TLS handshake; Established then wires reading, writing and
 * disconnects to the handlers. Failures at any step go to Failed with a socket error code, and the
 * deadline timer reports through Stalled. Close clears every socket callback before closing the
 * sockets and stopping the deadline.
 */
#include "engine/data_connection.h"

#include <utility>

#include "engine/socket_errors.h"

namespace engine {

TDataConnection::TDataConnection(support::TEventLoop& loop)
    : data_(loop), listener_(loop), deadline_(loop, [this] {
        if (handlers_.Stalled) handlers_.Stalled();
      }) {}

void TDataConnection::Close() {
  data_.OnConnected = nullptr;
  data_.OnDisconnected = nullptr;
  data_.OnDataAvailable = nullptr;
  data_.OnReadyToSend = nullptr;
  data_.OnTimeOut = nullptr;
  listener_.OnAccept = nullptr;
  data_.Close();
  listener_.Close();
  deadline_.Stop();
  open_ = false;
  tlsWaiting_ = false;
}

support::Result<std::uint16_t> TDataConnection::Listen(const std::string& localAddress,
                                                       const std::string& serverAddress) {
  serverAddress_ = serverAddress;
  // Port 0 lets the system pick a free port, which is read back after listening; a port of 0 read
  // back counts as a failure. Listen runs only when the socket was recreated.
  support::Status listening = listener_.RecreateSocket();
  listener_.SetAddress(localAddress);
  listener_.SetPort(0);
  if (listening) listening = listener_.Listen();
  if (!listening) return listening.Error();
  const std::uint16_t port = listener_.GetLocalPort();
  if (port == 0) return SocketError(listener_.LastError);
  listener_.OnAccept = [this] { Accepted(); };
  return port;
}

support::Status TDataConnection::Connect(const std::string& address, std::uint16_t port,
                                         std::int32_t timeOutSeconds) {
  // A socket that cannot be made fails the connect below (10038, no socket).
  (void)data_.RecreateSocket();
  data_.TimeOut = timeOutSeconds;
  data_.SetAddress(address);
  data_.SetPort(port);
  data_.OnConnected = [this] { SocketConnected(); };
  // A connect that runs past TimeOut seconds is reported as kTimedOut.
  data_.OnTimeOut = [this] {
    if (handlers_.Failed) handlers_.Failed(wsa::kTimedOut);
  };
  return data_.Connect();
}

void TDataConnection::SocketConnected() {
  // failureText_ is set only by a failed handshake, so each new connection starts it empty.
  failureText_.clear();
  if (data_.LastError != 0) {
    if (handlers_.Failed) handlers_.Failed(data_.LastError);
    return;
  }
  if (!tls_) {
    Established();
    return;
  }
  // The handshake waits for AllowTls; either order works, since AllowTls also starts a handshake
  // already waiting.
  tlsWaiting_ = true;
  if (tlsAllowed_) StartTls();
}

void TDataConnection::AllowTls() {
  tlsAllowed_ = true;
  if (tlsWaiting_) StartTls();
}

// Within the deadline the transfer already keeps: a server that never finishes the handshake
// stalls the transfer like one that sends nothing.
void TDataConnection::StartTls() {
  tlsWaiting_ = false;
  data_.StartTls(tls_, true, [this](support::Status done) {
    if (done) {
      Established();
      return;
    }
    failureText_ = done.Error().Message;
    // Cleared so a failed handshake reports only through Failed; without a socket error code it
    // reports kConnectionAborted.
    data_.OnDisconnected = nullptr;
    if (handlers_.Failed) handlers_.Failed(data_.LastError != 0 ? data_.LastError
                                                                : wsa::kConnectionAborted);
  });
}

void TDataConnection::Established() {
  // The data callbacks are attached only here, once any TLS handshake has finished.
  open_ = true;
  data_.OnDataAvailable = [this] {
    if (handlers_.Readable) handlers_.Readable();
  };
  data_.OnDisconnected = [this] { Disconnected(); };
  data_.OnReadyToSend = [this] {
    if (handlers_.ReadyToSend) handlers_.ReadyToSend();
  };
  if (handlers_.Opened) handlers_.Opened();
}

// Only the server's address may connect; anyone else is turned away and the listener waits
// on (within the deadline).
void TDataConnection::Accepted() {
  const support::Status accepted = data_.Accept(listener_);
  if (!accepted) {
    // kWouldBlock means nothing is pending yet; the next OnAccept tries again.
    if (SocketCode(accepted) == wsa::kWouldBlock) return;
    if (handlers_.Failed) handlers_.Failed(SocketCode(accepted));
    return;
  }
  const std::string peer = data_.GetRemoteAddress();
  // The stranger's socket is closed and the listener stays open for the server's own connection.
  if (peer != serverAddress_) {
    data_.OnDisconnected = nullptr;
    data_.Close();
    if (handlers_.Refused) handlers_.Refused(peer);
    return;
  }
  // The listener closes once the server has connected, so no second connection is taken.
  listener_.OnAccept = nullptr;
  listener_.Close();
  SocketConnected();
}

// A reset, unlike a close, tells that data was lost.
void TDataConnection::Disconnected() {
  // A nonzero LastError goes to Failed; a clean close goes to Ended.
  const std::uint16_t code = data_.LastError;
  if (code != 0) {
    if (handlers_.Failed) handlers_.Failed(code);
    return;
  }
  if (handlers_.Ended) handlers_.Ended();
}

}  // namespace engine
