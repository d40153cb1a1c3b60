#pragma once
// TMSocket: the engine's only network primitive. One IPv4 TCP stream socket that never blocks
// and reports what it learns (name resolved, connected, data arrived, ready to send,
// connection offered, closed, time-out) as events delivered by the event loop, in the order
// and with the meaning the WinSock asynchronous select gave them:
// - a notification is delivered once and re-armed only when the owner acts on it: data by a
//   Receive, ready-to-send by a Send that would block, a connection offer by an Accept; so a
//   handler is never re-entered by its own socket, even when it pumps the loop;
// - ready-to-send comes once after connecting or accepting and then only after a Send would
//   have blocked (no write-readiness storm);
// - the end of the peer's data is told apart from "nothing yet" (EndOfStream, OnDisconnected);
// - calls return their outcome (support::Result: the WinSock number and its text from
//   engine/socket_errors.h); LastError keeps the same number for the published interface,
//   and notifications carry theirs in LastError; nothing throws;
// - a destroyed socket never receives a late event, look-up result or time-out.
// - with TLS started on a connected socket (StartTls), Send and Receive carry plaintext
//   through it and the notifications keep their meaning; Close drops TLS without a word, and
//   only SendCloseNotify ends it in order (socket_tls.cpp).
// Tests: tests/engine/socket_*_test.cpp, tests/engine/ftp_tls_*_test.cpp
#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/host_resolver.h"
#include "engine/tls.h"
#include "support/result.h"
#include "support/event_loop.h"

namespace engine {

// Messages the owner posts to its own socket (PostMessage); numbers above kSocketMessage
// reach OnCustomMessage.
inline constexpr unsigned kWmUser = 1024;
inline constexpr unsigned kLookupMessage = kWmUser + 1100;  // 2124
inline constexpr unsigned kSocketMessage = kWmUser + 1101;  // 2125

struct TSocketMessage {
  unsigned Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
};

// The asynchronous-select notifications, with their FD_ bit values.
enum class TSocketEvent : std::uint16_t {
  Read = 1,
  Write = 2,
  Accept = 8,
  Connect = 16,
  Close = 32,
};

class TMSocket {
 public:
  explicit TMSocket(support::TEventLoop& loop, TLookupFunction lookup = {});
  virtual ~TMSocket();
  TMSocket(const TMSocket&) = delete;
  TMSocket& operator=(const TMSocket&) = delete;

  // Events; the owner assigns them. A handler may reassign or clear any of them, Close the
  // socket, or destroy it.
  std::function<void(const TSocketMessage&)> OnCustomMessage;
  std::function<void()> OnHostResolved;  // through DoHostResolved
  std::function<void()> OnConnected;     // a connect attempt ended, well or not: see LastError
  std::function<void()> OnDisconnected;  // closed by the peer or by Close
  std::function<void()> OnTimeOut;       // the time-out ran out (without it: Close)
  std::function<void()> OnDataAvailable;
  std::function<void()> OnReadyToSend;
  std::function<void()> OnAccept;        // a listening socket has a connection waiting

  std::uint16_t LastError = 0;  // WinSock code of the last call or notification; 0 = none
  std::int32_t TimeOut = 20;    // seconds that ResolveHost and Connect may take
  bool WouldBlockIsError = false;  // report a would-block as 10035 instead of 0
  std::uint16_t Port = 0;          // the server's port, as the owner configured it

  support::Status CreateSocket();    // when there is none; non-blocking and close-on-exec
  support::Status RecreateSocket();  // drops the current one without an event, then CreateSocket

  // Trimmed; a dotted IPv4 address goes to AddressText, anything else (even «3com.example»)
  // to HostName. An empty value leaves AddressText and HostName as they were.
  void SetServer(std::string_view value);
  const std::string& Server() const { return server_; }
  const std::string& AddressText() const { return addressText_; }
  const std::string& HostName() const { return hostName_; }

  // false when the text is no IPv4 address; Connect then refuses with 10049.
  bool SetAddress(std::string_view text);
  void SetPort(std::uint16_t port);  // the port of the address to connect to or bind
  // Name look-up on a worker thread; ignored while one is pending. Starts the time-out.
  void ResolveHost(std::string_view name);
  void UseResolvedAddress();
  std::string GetRemoteAddress() const;  // dotted text of the address

  // Starts connecting to the address; the outcome comes as OnConnected. Starts the time-out.
  // An error is a connect that could not start (or 10035 with WouldBlockIsError).
  support::Status Connect();
  support::Status Listen();  // bind to the address, listen with a backlog of 2
  // Takes the waiting connection; the peer's address is ours. 10035: none was waiting.
  support::Status Accept(TMSocket& listener);
  // Cancels a look-up, stops the time-out, and when there is a socket closes it and fires
  // OnDisconnected.
  virtual void Close();

  // Bytes accepted / read; 0 when none (see LastError and EndOfStream). The end of the stream
  // or a failure met by Receive is also told by the close notice that follows.
  support::Result<int> Send(const void* buffer, int length);
  support::Result<int> SendUrgent(const void* buffer, int length);  // out of band
  support::Result<int> Receive(void* buffer, int size);

  // Bytes sent but not yet acknowledged by the peer (SIOCOUTQ); 0 without a socket.
  int UnsentBytes() const;
  // No more sending (FIN after the queued bytes); receiving and UnsentBytes go on.
  void ShutdownSend();

  // TLS on the connected socket: the handshake runs on the loop (never inside this call) and
  // `done` gets its outcome, the server's certificate already judged. `resume` offers a
  // session the context holds (data connections). Until `done`, nothing reaches the owner.
  void StartTls(std::shared_ptr<TTlsContext> context, bool resume,
                std::function<void(support::Status)> done);
  bool TlsEstablished() const { return tls_ && tls_->Established(); }
  std::string TlsDescription() const;  // protocol and cipher, "" without TLS
  // The close_notify (nothing without TLS); false when it must be tried again once the
  // socket can take it (a ready-to-send notice follows).
  bool SendCloseNotify();

  std::string GetLocalAddress();  // empty without a socket or on failure
  std::uint16_t GetLocalPort();   // 0 without a socket or on failure

  // Restarts the countdown: OnTimeOut after `seconds` ticks of one second; 0 or less stops it.
  void StartTimeout(int seconds);

  // Delivers `msg` to this socket on a later pump, never after its destruction. Call it on
  // the loop's thread.
  void PostMessage(unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  int Handle() const { return fd_; }
  bool Connected() const { return connected_; }
  bool Listening() const { return listening_; }
  bool LookupPending() const { return resolver_.Pending(); }
  // The peer finished sending: a Receive met the end of the stream.
  bool EndOfStream() const { return endOfStream_; }
  std::uint32_t ResolvedAddress() const { return resolvedAddress_; }  // network byte order
  support::TEventLoop& Loop() const { return loop_; }

 protected:
  virtual void DoHostResolved();

 private:
  bool Fire(const std::function<void()>& handler);
  void HandleMessage(const TSocketMessage& message);
  void HandleNotice(TSocketEvent event, std::uint16_t error);
  void HostLookupDone(TLookupOutcome outcome);
  void TimerTick();
  void StopTimeout();
  void Select(bool read, bool write);
  void OnReadable();
  void OnWritable();
  void PostNotice(TSocketEvent event, std::uint16_t error);
  std::uint16_t ReleaseHandle();
  support::Result<int> SendWith(const void* buffer, int length, int flags);
  // Sets LastError to `code` and gives the call's outcome.
  support::Status Outcome(std::uint16_t code);
  bool LocalName(sockaddr_in& out);
  std::uint16_t CountWouldBlock(std::uint16_t code) const;
  void ContinueHandshake();
  void PostReadCheck();
  support::Result<int> TlsSend(const void* buffer, int length);
  support::Result<int> TlsReceive(void* buffer, int size);

  support::TEventLoop& loop_;
  THostResolver resolver_;
  support::TTimer timer_;  // the one-second countdown tick; interval 0 while stopped
  std::unique_ptr<support::TFdWatch> readWatch_;   // data, end of stream, connection offers
  std::unique_ptr<support::TFdWatch> writeWatch_;  // end of a connect, room to send
  // Expires with the socket; queued calls check it before touching us.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
  std::uint64_t epoch_ = 0;  // bumped with every handle change, so stale notices are dropped
  int fd_ = -1;
  sockaddr_in address_{};
  bool connected_ = false;
  bool connecting_ = false;
  bool listening_ = false;
  bool endOfStream_ = false;
  std::uint16_t readError_ = 0;  // a Receive met a failure; the close notice reports it
  std::int32_t countdown_ = 0;
  std::uint32_t resolvedAddress_ = 0;
  std::string server_;
  std::string addressText_;
  std::string hostName_;
  std::unique_ptr<TTlsStream> tls_;  // with the handle: dropped when it is released
  std::function<void(support::Status)> tlsDone_;
  bool tlsEnded_ = false;             // the peer's close_notify (or its orderly close) came
  std::uint16_t tlsReadError_ = 0;    // a TLS read failed after bytes it still delivered
};

}  // namespace engine
