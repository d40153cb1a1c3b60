#pragma once
// TDataConnection: the data connection of one transfer or listing. It owns the data socket,
// the active-mode listener and the deadline that ends a transfer without progress, and tells
// its owner what happened through a few handlers; Close drops everything without a handler
// running. Passive mode connects to the control connection's peer (the address of a PASV
// reply is never used); active mode listens on the control connection's local address and
// takes a connection only from the server's address.
// Tests: tests/engine/ftp_transfer_test.cpp, ftp_transfer_active_test.cpp (through TMFtp)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/deadline.h"
#include "engine/socket.h"
#include "support/event_loop.h"
#include "support/result.h"

namespace engine {

class TDataConnection {
 public:
  struct THandlers {
    std::function<void()> Opened;       // connected or accepted
    std::function<void()> Readable;     // Receive has something (data or the end)
    std::function<void()> ReadyToSend;  // after a Send that would have blocked
    std::function<void()> Ended;        // the server closed it in order
    std::function<void(std::uint16_t)> Failed;  // WinSock number: reset, refused, time-out
    std::function<void()> Stalled;      // the deadline ran out
    std::function<void(const std::string& peer)> Refused;  // a stranger was turned away
  };

  explicit TDataConnection(support::TEventLoop& loop);
  TDataConnection(const TDataConnection&) = delete;
  TDataConnection& operator=(const TDataConnection&) = delete;

  void SetHandlers(THandlers handlers) { handlers_ = std::move(handlers); }
  // TLS on the connection once it is open (before Opened), resuming a session of `context`;
  // nullptr: none. Set before Listen or Connect.
  void UseTls(std::shared_ptr<TTlsContext> context) {
    tls_ = std::move(context);
    tlsAllowed_ = false;
    tlsWaiting_ = false;
  }
  // The handshake waits for this call: the transfer command's first reply. A server may take
  // a connection that speaks before its command as a stray one (pyftpdlib closes it).
  void AllowTls();
  // The close_notify, on an orderly end only (an aborted upload must not look complete);
  // false while the socket cannot take it (ReadyToSend follows).
  bool SendCloseNotify() { return data_.SendCloseNotify(); }
  // What the last failure was, when the WinSock number does not tell it (TLS); "" otherwise.
  const std::string& FailureText() const { return failureText_; }

  // Active mode: a listener on `localAddress` (port chosen by the system) that accepts only
  // `serverAddress`; its port, or the failure.
  support::Result<std::uint16_t> Listen(const std::string& localAddress,
                                        const std::string& serverAddress);
  // Passive mode: connects to address:port within `timeOutSeconds`.
  support::Status Connect(const std::string& address, std::uint16_t port,
                          std::int32_t timeOutSeconds);

  support::Result<int> Receive(char* buffer, int size) { return data_.Receive(buffer, size); }
  support::Result<int> Send(const char* bytes, int count) { return data_.Send(bytes, count); }
  int UnsentBytes() const { return data_.UnsentBytes(); }
  void ShutdownSend() { data_.ShutdownSend(); }

  // Progress: the deadline starts over (`seconds` 0 or less: none).
  void Progress(std::int32_t seconds) { deadline_.Start(seconds); }
  void StopDeadline() { deadline_.Stop(); }
  void Close();  // quietly
  bool Open() const { return open_; }
  bool Tls() const { return tls_ != nullptr; }
  bool Connected() const { return data_.Connected(); }

 private:
  void SocketConnected();
  void Accepted();
  void Disconnected();
  void Established();
  void StartTls();

  TMSocket data_;
  TMSocket listener_;
  TDeadline deadline_;
  THandlers handlers_;
  std::string serverAddress_;
  std::shared_ptr<TTlsContext> tls_;
  bool tlsAllowed_ = false;
  bool tlsWaiting_ = false;  // connected, the handshake not begun
  std::string failureText_;
  bool open_ = false;
};

}  // namespace engine
