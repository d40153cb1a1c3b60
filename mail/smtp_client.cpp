// TSmtpClient: the SMTP conversation, one command and its reply at a time (no pipelining).
#include "mail/smtp_client.h"

#include <algorithm>
#include <utility>

#include "engine/socket_errors.h"
#include "mail/mime_encoding.h"
#include "support/text.h"

namespace mail {

namespace {

// QUIT is a courtesy: its answer changes nothing, so it is not awaited long.
constexpr std::int32_t kQuitSeconds = 10;
// Used when the request gives a time-out of zero or less.
constexpr std::int32_t kDefaultSeconds = 60;
// The largest piece handed to one Send call; it is an int because Send takes an int length.
constexpr int kSendChunk = 64 * 1024;

// Only a 2xx reply counts as a success here; the 354 after DATA is checked on its own.
bool Positive(int code) { return code >= 200 && code <= 299; }

}  // namespace

// Walks the text line by line, taking CR LF, LF or CR as one line end, and gives a line that
// starts with "." a second dot. Example: "a\r\n.b\nc" gives "a\r\n..b\r\nc\r\n.\r\n". An empty
// message gives just ".\r\n", and a text already ending in CR LF gets no extra blank line.
std::string SmtpDataBlock(std::string_view message) {
  std::string out;
  // Spare room for the added dots and CRs before the string has to grow.
  out.reserve(message.size() + message.size() / 32 + 8);
  size_t start = 0;
  while (start < message.size()) {
    size_t end = message.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = message.size();
    if (message[start] == '.') out += '.';
    out.append(message.substr(start, end - start));
    out += "\r\n";
    // CR LF, LF and CR each end one line: a lone one must not reach the server bare.
    start = end + (message.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return out + ".\r\n";
}

// Wires the socket's notices to the steps. A finished look-up either fails with the socket error
// or goes on to Connect. The connect goes to Connected, arriving bytes to DataArrived, room to
// send to Flush, and a close to Closed.
TSmtpClient::TSmtpClient(support::TEventLoop& loop, TSmtpEvents events)
    : events_(std::move(events)), socket_(loop), deadline_(loop, [this] { TimedOut(); }) {
  socket_.OnHostResolved = [this] {
    if (socket_.LastError != 0) return Fail(engine::SocketError(socket_.LastError).Message);
    socket_.UseResolvedAddress();
    Connect();
  };
  socket_.OnConnected = [this] { Connected(); };
  socket_.OnDataAvailable = [this] { DataArrived(); };
  socket_.OnReadyToSend = [this] { Flush(); };
  socket_.OnDisconnected = [this] { Closed(); };
}

TSmtpClient::~TSmtpClient() {
  // Unhooked first, so that closing the socket here cannot run Closed and Fail on a client that is
  // being destroyed.
  socket_.OnDisconnected = nullptr;
  socket_.Close();
}

// Resets the outcome, the counters and the reply reader left by an earlier send, so one client can
// send again after Done.
void TSmtpClient::Start(TSmtpRequest request) {
  request_ = std::move(request);
  // A wait without a deadline could hang a run.
  if (request_.TimeOutSeconds <= 0) request_.TimeOutSeconds = kDefaultSeconds;
  outcome_ = {};
  accepted_ = 0;
  accepted250_ = false;
  reader_.Reset();
  step_ = TStep::Connecting;
  // Our own deadline bounds the look-up and the connect together.
  socket_.TimeOut = 0;
  if (const support::Status made = socket_.RecreateSocket(); !made) return Fail(made.Error().Message);
  const std::string host = support::Trim(request_.Host);
  if (host.empty()) return Fail("No mail server given");
  socket_.SetServer(host);
  socket_.Port = request_.Port;
  socket_.SetPort(request_.Port);
  deadline_.Start(request_.TimeOutSeconds);
  // An address text already on the socket skips the look-up; otherwise OnHostResolved goes on to
  // Connect once the name is resolved.
  if (!socket_.AddressText().empty()) {
    socket_.SetAddress(socket_.AddressText());
    Connect();
  } else {
    socket_.ResolveHost(socket_.HostName());
  }
}

void TSmtpClient::Connect() {
  if (const support::Status started = socket_.Connect(); !started) Fail(started.Error().Message);
}

void TSmtpClient::Connected() {
  if (socket_.LastError != 0) {
    return Fail("Cannot connect to " + request_.Host + ":" + std::to_string(request_.Port) + ": " +
                engine::SocketError(socket_.LastError).Message);
  }
  // Records that Finish must report Disconnected and gives the greeting a fresh deadline; no
  // command is sent until the server speaks first.
  connected_ = true;
  step_ = TStep::Greeting;
  deadline_.Start(request_.TimeOutSeconds);
}

void TSmtpClient::DataArrived() {
  char buffer[4096];
  for (;;) {
    const support::Result<int> got = socket_.Receive(buffer, sizeof buffer);
    // Reads until the socket has nothing more; a false Append from the reader ends the send as a
    // failure.
    if (!got || got.Value() <= 0) break;
    if (!reader_.Append(std::string_view(buffer, static_cast<size_t>(got.Value()))))
      return Fail("The mail server sent a line without an end");
  }
  std::string line;
  // Only the final line of a reply (the «250 » after any «250-» lines) drives a step. The loop
  // stops once a reply has ended the send, leaving any later lines unread.
  while (step_ != TStep::Done && reader_.NextLine(line)) {
    if (reader_.Classify(line) == engine::TFtpReplyReader::TLine::Final) Reply(line);
  }
}

void TSmtpClient::Reply(const std::string& line) {
  const int code = engine::ReplyValue(line);
  // During QUIT any reply, even an error, ends the send without touching the outcome.
  if (step_ == TStep::Quit) return Finish();
  // 421: the server is closing the channel, whatever was asked (RFC 5321 3.8).
  if (code == 421) return Fail(line);
  switch (step_) {
    case TStep::Greeting:
      if (code != 220) break;
      return Command(TStep::Ehlo, "EHLO " + HeloName());
    case TStep::Ehlo:
    case TStep::Helo:
      if (Positive(code)) return Command(TStep::MailFrom, "MAIL FROM:<" + AddressSafe(request_.From) + ">");
      // A server without the extensions refuses EHLO; the old greeting still works.
      if (step_ == TStep::Ehlo && code >= 500) return Command(TStep::Helo, "HELO " + HeloName());
      break;
    case TStep::MailFrom:
      if (!Positive(code)) break;
      recipient_ = 0;
      return NextRecipient();
    case TStep::RcptTo:
      if (Positive(code)) {
        ++accepted_;
      } else if (events_.AddressRejected) {
        // The refused address and the server's line are reported, and the send goes on with the
        // next recipient.
        events_.AddressRejected(request_.Recipients[recipient_], line);
      }
      ++recipient_;
      return NextRecipient();
    case TStep::Data:
      if (code != 354) break;
      step_ = TStep::Message;
      if (events_.Sending) events_.Sending();
      // The whole dot-stuffed message becomes the outgoing buffer, and Flush sends it in chunks
      // under a fresh deadline.
      outgoing_ = SmtpDataBlock(request_.Message);
      sentAt_ = 0;
      deadline_.Start(request_.TimeOutSeconds);
      return Flush();
    case TStep::Message:
      if (!Positive(code)) break;
      accepted250_ = true;
      if (events_.Sent) events_.Sent();
      return Quit();
    case TStep::Idle:
    case TStep::Connecting:
    case TStep::Quit:
    case TStep::Done:
      return;
  }
  // Any other answer ends the send; the server still gets its QUIT.
  outcome_ = support::TError{code, line};
  Quit();
}

void TSmtpClient::NextRecipient() {
  if (recipient_ < request_.Recipients.size())
    return Command(TStep::RcptTo, "RCPT TO:<" + AddressSafe(request_.Recipients[recipient_]) + ">");
  // Example: with three recipients and two refused, DATA still goes out for the one; if all are
  // refused, DATA is skipped and the send ends with this error.
  if (accepted_ == 0) {
    outcome_ = support::TError{0, "No recipient was accepted"};
    return Quit();
  }
  Command(TStep::Data, "DATA");
}

void TSmtpClient::Command(TStep next, const std::string& line) {
  step_ = next;
  outgoing_ = line + "\r\n";
  sentAt_ = 0;
  // QUIT waits at most ten seconds: a 60-second time-out gives it 10, a 5-second one gives it 5.
  deadline_.Start(next == TStep::Quit ? std::min(kQuitSeconds, request_.TimeOutSeconds) : request_.TimeOutSeconds);
  Flush();
}

void TSmtpClient::Flush() {
  const std::weak_ptr<char> alive = alive_;
  // Sends until the buffer is gone or the socket takes nothing. A zero-byte Send leaves sentAt_
  // where it is, so the next ready-to-send notice resumes from there.
  while (step_ != TStep::Done && sentAt_ < outgoing_.size()) {
    const int length = static_cast<int>(std::min<size_t>(kSendChunk, outgoing_.size() - sentAt_));
    const support::Result<int> sent = socket_.Send(outgoing_.data() + sentAt_, length);
    if (!sent) return Fail(sent.Error().Message);
    if (sent.Value() == 0) return;  // the ready-to-send notice continues
    sentAt_ += static_cast<size_t>(sent.Value());
    if (step_ == TStep::Message) {
      // Each chunk of the message the socket takes restarts the deadline, so a slow upload that
      // keeps moving is not cut off.
      deadline_.Restart();
      if (events_.Progress)
        events_.Progress(static_cast<std::int64_t>(sentAt_), static_cast<std::int64_t>(outgoing_.size()));
      // alive_ goes away with the client, so this stops the loop if the Progress handler destroyed
      // it.
      if (alive.expired()) return;
    }
  }
}

void TSmtpClient::Quit() {
  // Without a connection there is nobody to send QUIT to, so the send ends at once.
  if (!socket_.Connected()) return Finish();
  Command(TStep::Quit, "QUIT");
}

void TSmtpClient::Fail(const std::string& message) {
  if (step_ == TStep::Done) return;
  // An error already in outcome_ is kept and this message is dropped, so the first failure is the
  // one reported.
  if (outcome_) outcome_ = support::TError{0, message};
  Finish();
}

void TSmtpClient::Abort() {
  if (step_ == TStep::Done) return;
  // Once the server has taken the message, the outcome stays a success even though QUIT is cut
  // short.
  if (!accepted250_) outcome_ = support::TError{0, "The sending was cancelled"};
  Finish();
}

void TSmtpClient::Finish() {
  // The exchange makes Disconnected fire only for a connection that was made, and only once. It
  // fires last, after the state is already Done.
  const bool wasConnected = std::exchange(connected_, false);
  step_ = TStep::Done;
  deadline_.Stop();
  socket_.Close();
  outgoing_.clear();
  if (wasConnected && events_.Disconnected) events_.Disconnected();
}

// Our address as a literal (RFC 5321 4.1.4): no name look-up, and always something to say.
std::string TSmtpClient::HeloName() {
  const std::string local = socket_.GetLocalAddress();
  return local.empty() ? "localhost" : "[" + local + "]";
}

void TSmtpClient::TimedOut() {
  // A QUIT that gets no answer still ends normally.
  if (step_ == TStep::Quit) return Finish();
  if (step_ == TStep::Connecting)
    return Fail("Cannot connect to " + request_.Host + ":" + std::to_string(request_.Port) + " within " +
                std::to_string(request_.TimeOutSeconds) + " seconds");
  Fail("No answer from the mail server within " + std::to_string(request_.TimeOutSeconds) + " seconds");
}

void TSmtpClient::Closed() {
  if (step_ == TStep::Done) return;
  // A close after QUIT is the expected end; a close at any other step is a failure.
  if (step_ == TStep::Quit) return Finish();
  Fail("The mail server closed the connection");
}

}  // namespace mail
