// TMFtp: construction, sending commands, reading replies and handing them to the running
// operation, failing, starting and finishing operations.
#include "engine/ftp.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "engine/ftp_paths.h"
#include "engine/ops/ftp_op.h"
#include "engine/socket_errors.h"
#include "support/text.h"
#include "support/wait_for.h"

namespace engine {

using support::EventClass;

namespace {

constexpr const char* kTextReplyTooLong = "Reply line too long";
constexpr size_t kMaxReplyLines = 4096;

}  // namespace

TMFtp::TMFtp(support::TEventLoop& loop, TLookupFunction lookup)
    : loop_(loop),
      control_(loop, std::move(lookup)),
      keepAlive_(
          loop, 0, [this] { KeepAliveTick(); }, EventClass::Engine),
      replyDeadline_(loop, [this] { ReplyDeadlinePassed(); }),
      reconnectWait_(
          loop, 0, [this] { ReconnectWaitOver(); }, EventClass::Engine) {
  control_.OnHostResolved = [this] { HostResolved(); };
  control_.OnConnected = [this] { SocketConnected(); };
  control_.OnDisconnected = [this] { ConnectionLost(); };
  control_.OnTimeOut = [this] { Fail(FtpError::errTimeout, kTextTimedOut); };
  control_.OnDataAvailable = [this] { DataAvailable(); };
  control_.OnReadyToSend = [this] { FlushOutgoing(); };
  control_.OnCustomMessage = [this](const TSocketMessage& m) { HandleMessage(m); };
}

TMFtp::~TMFtp() {
  quitRequested_ = true;
  // Closed without events: nobody is left to hear them.
  control_.OnDisconnected = nullptr;
  DropOperation();
}

void TMFtp::SetServer(std::string_view value) { server_ = support::Trim(value); }

void TMFtp::SetAsynchronous(bool value) {
  if (!busy_) asynchronous_ = value;
}

std::uint16_t TMFtp::NoopInterval() const {
  return static_cast<std::uint16_t>(noopIntervalMs_ / 1000);
}

void TMFtp::SetNoopInterval(std::uint16_t seconds) {
  keepAlive_.SetInterval(0);
  noopIntervalMs_ = seconds * 1000;
  if (loggedIn_) keepAlive_.SetInterval(noopIntervalMs_);
}

// Closes the data sockets and the control connection (whose loss handling runs at once),
// then reports the error.
void TMFtp::Fail(FtpError error, std::string text, int systemError) {
  lastErrorCode_ = static_cast<int>(error);
  DropOperation();
  // An attempt that never connected has nothing to announce, except that a failed reconnect
  // attempt must lead to the next one (or to the question), not to silence.
  const bool attemptOfReconnect = reconnecting_ && !ControlOpen();
  if (ControlOpen()) {
    CloseControl();
  } else {
    CloseQuietly();
  }
  const std::weak_ptr<char> alive = alive_;
  Error(error, std::move(text), systemError);
  if (alive.expired()) return;
  if (attemptOfReconnect) {
    ConnectionLost();
  } else {
    ConnectAttemptOver();
  }
}

void TMFtp::CloseQuietly() {
  const auto handler = std::exchange(control_.OnDisconnected, nullptr);
  control_.Close();
  control_.OnDisconnected = handler;
  SetStep(nullptr);
  outgoing_.clear();
}

bool TMFtp::CheckSocketError(std::uint16_t code) {
  const TSocketFailure failure = FailureFromWinSock(code, quitRequested_);
  if (!failure.Report) return false;
  Fail(failure.Code, failure.Text, code);
  return true;
}

std::string TMFtp::AskNeed(TMFtpInfoNeeded need, std::string current) {
  if (OnFtpNeedInfo) {
    const auto handler = OnFtpNeedInfo;
    handler(need, current);
  }
  return current;
}

// --- Sending -------------------------------------------------------------------------------

bool TMFtp::SendLine(const std::string& command, const char* step) {
  if (HasLineBreak(command)) {
    if (pending_ == TFtpOperation::Login) {
      Fail(FtpError::errLogin, kTextBadArgument);
    } else {
      Error(FtpError::errCommand, kTextBadArgument);
      Finish();
    }
    return false;
  }
  if (!ControlOpen()) {
    Info(FtpInfo::infoStatus, kTextNotConnected);
    if (busy_) Finish();
    return false;
  }
  const bool password = command.rfind("PASS ", 0) == 0;
  Info(FtpInfo::infoCommand, (password ? std::string("PASS ***************") : command) + "\r\n");
  // The step is in place before any byte leaves: no reply can precede it.
  SetStep(step);
  WriteControl(command + "\r\n");
  return true;
}

// Sends what the socket takes now; the rest waits for the next ready-to-send.
void TMFtp::FlushOutgoing() {
  while (!outgoing_.empty()) {
    const support::Result<int> sent =
        control_.Send(outgoing_.data(), static_cast<int>(outgoing_.size()));
    if (!sent) {
      outgoing_.clear();
      CheckSocketError(SocketCode(sent));
      return;
    }
    if (sent.Value() <= 0) return;
    outgoing_.erase(0, static_cast<size_t>(sent.Value()));
  }
}

void TMFtp::SetStep(const char* step) {
  step_ = step;
  // Every awaited reply gets the full time, counted from now.
  replyDeadline_.Start(step != nullptr ? ReplyTimeOut : 0);
  if (OnStepChange) {
    const auto trace = OnStepChange;
    trace(StepName());
  }
}

// A reply that never came: the connection is of no further use.
void TMFtp::ReplyDeadlinePassed() {
  if (step_ == nullptr) return;
  Fail(FtpError::errTimeout, operation_ ? operation_->TimedOutText() : kTextTimedOut);
}

void TMFtp::RestartReplyDeadline() {
  if (step_ != nullptr) replyDeadline_.Restart();
}

// --- Reading ---------------------------------------------------------------------------------

bool TMFtp::ControlOpen() const { return control_.Connected(); }

void TMFtp::CloseControl() { control_.Close(); }

void TMFtp::WriteControl(const std::string& bytes) {
  outgoing_ += bytes;
  FlushOutgoing();
}

void TMFtp::DataAvailable() {
  // A step that pumps the loop (a need answered by a dialog) must not see the next reply
  // before it returns; the outer loop below goes on reading afterwards.
  if (readingReplies_) return;
  readingReplies_ = true;
  const std::weak_ptr<char> alive = alive_;
  static thread_local char buffer[32768];
  for (;;) {
    const support::Result<int> received = control_.Receive(buffer, sizeof buffer);
    // A failure (a reset) is the loss of the connection: its close notice follows and
    // ConnectionLost reports it.
    if (!received || received.Value() <= 0) break;
    if (!ReceiveBytes(std::string_view(buffer, static_cast<size_t>(received.Value())))) {
      if (alive.expired()) return;
      break;
    }
  }
  readingReplies_ = false;
}

// Hands received bytes to the reply steps; false when reading must stop (the connection
// ended, or the engine is gone).
bool TMFtp::ReceiveBytes(std::string_view received) {
  const std::weak_ptr<char> alive = alive_;
  Info(FtpInfo::infoReply, std::string(received.substr(0, received.find('\0'))));
  if (alive.expired()) return false;
  if (!reader_.Append(received)) {
    Fail(FtpError::errCommand, kTextReplyTooLong);
    return false;
  }
  std::string line;
  while (ControlOpen() && reader_.NextLine(line)) {
    HandleLine(line);
    if (alive.expired()) return false;
  }
  return ControlOpen();
}

void TMFtp::HandleLine(const std::string& line) {
  switch (reader_.Classify(line)) {
    case TFtpReplyReader::TLine::Ignored:
      // Bounded: a hostile server's endless reply is only read, not kept.
      if (!reader_.MultiLineCode().empty() && replyLines_.size() < kMaxReplyLines) {
        replyLines_.push_back(line);
      }
      return;
    case TFtpReplyReader::TLine::Opens:
      replyLines_.assign(1, line);
      // HP 3000 tells the directory in the first line of a multi-line 257.
      if (ServerType == TMFtpServerType::ftpstHP3000 && line.rfind("257-", 0) == 0) {
        CurrentDir = QuotedDirectory(line);
      }
      return;
    case TFtpReplyReader::TLine::Final:
      break;
  }
  if (step_ == nullptr) {  // nothing awaited: an unsolicited reply
    replyLines_.clear();
    return;
  }
  SetStep(nullptr);
  // A step that pumps the loop (a need answered by a dialog) may judge another reply inside.
  const std::weak_ptr<char> alive = alive_;
  const std::string* outer = std::exchange(judgedReply_, &line);
  OperationReply(line);
  if (alive.expired()) return;
  judgedReply_ = outer;
  replyLines_.clear();
}

// --- Operation objects -------------------------------------------------------------------

void TMFtp::OperationReply(const std::string& reply) {
  // Kept alive while it judges: its steps may pump the loop, where the finish is handled.
  const std::shared_ptr<TFtpOp> operation = operation_;
  if (operation) operation->Reply(reply);
}

void TMFtp::DropOperation() {
  if (operation_) operation_->Drop();
}

bool TMFtp::SendSynch() {
  // Straight to the socket: the Telnet bytes are no command line, and nothing waits to be
  // sent before them at this point.
  if (!control_.Connected() || !outgoing_.empty()) return true;
  // No urgent data exists in a TLS stream; ABOR goes alone, as other TLS clients send it.
  if (tls_) return true;
  support::Result<int> sent = control_.Send("\xff\xf4", 2);
  if (sent) sent = control_.SendUrgent("\xff\xf2", 2);
  return sent || !CheckSocketError(SocketCode(sent));
}

// --- Operations ------------------------------------------------------------------------------

bool TMFtp::StartOperation(TFtpOperation operation) {
  // The keep-alive's listing and the return to the directory of a lost connection are the
  // engine's own: the caller's last outcome stays as it was.
  const bool callers = operation != TFtpOperation::KeepAliveList && !restoringDirectory_;
  if (!connected_) {
    Info(FtpInfo::infoStatus, kTextNotConnected);
    operationOk_ = false;
    if (callers) RefuseOutcome(kTextNotConnected);
    return false;
  }
  // A keep-alive NOOP in flight is not the caller's business: its reply is awaited (within
  // the reply deadline) instead of refusing the operation the caller asked for.
  if (busy_ && pending_ == TFtpOperation::KeepAliveNoop) {
    const std::weak_ptr<char> alive = alive_;
    const auto patience = std::chrono::seconds(ReplyTimeOut) + std::chrono::seconds(1);
    (void)support::WaitFor(loop_, [&] { return alive.expired() || !busy_; },
                           {.Deadline = support::Clock::now() + patience});
    if (alive.expired()) return false;
  }
  // A login in progress counts as busy: its commands must not interleave with others.
  if (busy_ || !loggedIn_) {
    Info(FtpInfo::infoBusy);
    operationOk_ = false;
    if (callers) RefuseOutcome("Already busy");
    return false;
  }
  if (callers) BeginOutcome();
  busy_ = true;
  pending_ = operation;
  finishPosted_ = false;
  if (OnFtpBusy) {
    const auto handler = OnFtpBusy;
    handler();
  }
  operationOk_ = true;
  lastErrorText_.clear();
  keepAlive_.SetInterval(0);
  lastErrorCode_ = 0;
  return true;
}

void TMFtp::Finish() {
  SetStep(nullptr);
  finishPosted_ = true;
  control_.PostMessage(kMsgOperationFinished);
}

void TMFtp::WaitWhileBusy(bool always) {
  support::TEventLoop& loop = loop_;
  const std::weak_ptr<char> alive = alive_;
  const auto over = [&] { return alive.expired() || !busy_ || (asynchronous_ && !always); };
  // The operation's own deadlines (each reply, the connect, the data without progress) end
  // it: the wait itself needs none. The host's stop check and the program's end cut it short.
  const support::TWaitEnd end = support::WaitFor(loop, over, {.Stop = StopWaiting});
  if (end == support::TWaitEnd::Stopped && !alive.expired() && busy_) AbandonOperation();
}

// A synchronous call whose wait was cut short: the caller must never read the unfinished
// operation as a success (a MOVETOLOCAL would delete the source of a download not done).
void TMFtp::AbandonOperation() {
  outcome_ = {.Ok = false, .Error = {}, .Text = kTextInterrupted, .Reply = {}, .SystemError = 0};
  outcomeDue_ = false;
  operationOk_ = false;
  Cancel();
}

void TMFtp::HandleMessage(const TSocketMessage& message) {
  // The events of the operation come before its end.
  if (callDepth_ == 0 && !deferred_.empty()) {
    const std::weak_ptr<char> alive = alive_;
    FlushDeferred();
    if (alive.expired()) return;
  }
  if (message.Msg == kMsgOperationFinished) {
    busy_ = false;
    finishPosted_ = false;
    // Whatever a transfer left open ends here; a download not committed by now is dropped.
    const std::shared_ptr<TFtpOp> ended = std::exchange(operation_, nullptr);
    if (ended) ended->Drop();
    if (loggedIn_) keepAlive_.SetInterval(noopIntervalMs_);
    const std::weak_ptr<char> alive = alive_;
    if (OnFtpReady) {
      const auto handler = OnFtpReady;
      handler();
      if (alive.expired()) return;
    }
    Finished(std::exchange(pending_, TFtpOperation::None), ended.get());
    if (alive.expired()) return;
    if (!operationOk_) outcome_.Ok = false;
    DeliverOutcome();
  } else if (message.Msg == kMsgConnectionGone) {
    busy_ = false;
    keepAlive_.SetInterval(0);
    loggedIn_ = false;
    if (OnFtpQuit) {
      const auto handler = OnFtpQuit;
      handler();
    }
  }
}

}  // namespace engine
