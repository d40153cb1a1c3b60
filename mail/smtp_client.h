#pragma once
// TSmtpClient: sends one message to one SMTP server over the engine's socket layer, driven by
// the event loop (no thread of its own): connect, greeting, EHLO (HELO when EHLO is refused),
// MAIL FROM, one RCPT TO per recipient, DATA, the message, QUIT. A recipient the server
// refuses is reported and left out; the message goes to the others, and fails only when none
// is accepted. Every wait has the time-out as its deadline (the look-up and connect together,
// then each reply, and the message while it makes no progress); QUIT is awaited briefly and its
// answer does not matter. A 421, a closed connection or a stall at any step ends the send with
// a failure.
// Tests: tests/mail/smtp_data_test.cpp, tests/commands/mail_commands_test.cpp (a real server)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/deadline.h"
#include "engine/ftp_reply.h"
#include "engine/socket.h"
#include "support/event_loop.h"
#include "support/result.h"

namespace mail {

struct TSmtpRequest {
  std::string Host{};
  std::uint16_t Port = 25;
  std::int32_t TimeOutSeconds = 60;
  std::string From{};                   // the envelope sender; may be empty
  std::vector<std::string> Recipients{};
  std::string Message{};                // the MIME text, before dot-stuffing
};

// What the client tells while it works. A handler must not destroy the client.
struct TSmtpEvents {
  std::function<void()> Sending{};  // the server takes the message now
  std::function<void(std::int64_t sent, std::int64_t total)> Progress{};
  std::function<void()> Sent{};          // the server accepted the message
  std::function<void()> Disconnected{};  // the connection is closed
  std::function<void(const std::string& address, const std::string& reply)> AddressRejected{};
};

// The message as DATA sends it: every line end CR LF, a "." opening a line doubled, the last
// line ended, then the closing "." line (RFC 5321 4.5.2).
std::string SmtpDataBlock(std::string_view message);

class TSmtpClient {
 public:
  TSmtpClient(support::TEventLoop& loop, TSmtpEvents events);
  ~TSmtpClient();
  TSmtpClient(const TSmtpClient&) = delete;
  TSmtpClient& operator=(const TSmtpClient&) = delete;

  void Start(TSmtpRequest request);
  bool Done() const { return step_ == TStep::Done; }
  // Success once the server accepted the message; else what went wrong.
  const support::Status& Outcome() const { return outcome_; }
  // Ends at once, closing the connection; a send not yet accepted fails.
  void Abort();

 private:
  enum class TStep { Idle, Connecting, Greeting, Ehlo, Helo, MailFrom, RcptTo, Data, Message, Quit, Done };

  void Connect();
  void Connected();
  void DataArrived();
  void Reply(const std::string& line);
  void NextRecipient();
  void Command(TStep next, const std::string& line);
  void Flush();
  void Fail(const std::string& message);
  void Quit();
  void Finish();
  void TimedOut();
  void Closed();
  std::string HeloName();

  TSmtpEvents events_;
  engine::TMSocket socket_;
  engine::TDeadline deadline_;
  engine::TFtpReplyReader reader_;  // SMTP replies have the FTP shape: «250-» lines, then «250 »
  TSmtpRequest request_{};
  TStep step_ = TStep::Idle;
  support::Status outcome_{};
  std::string outgoing_;
  size_t recipient_ = 0;
  size_t accepted_ = 0;
  size_t sentAt_ = 0;         // how much of outgoing_ the socket took
  bool connected_ = false;    // a connection was made (its end is told)
  bool accepted250_ = false;  // the server took the message
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace mail
