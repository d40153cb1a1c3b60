// TMFtp: construction, events and listeners, sending commands, reading replies, failing and
// finishing operations.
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

// --- Listeners and events ---------------------------------------------------------------

int TMFtp::AddInfoListener(TInfoListener handler) {
  if (!handler) return -1;
  for (size_t i = 0; i < infoListeners_.size(); ++i) {
    if (!infoListeners_[i]) {
      infoListeners_[i] = std::move(handler);
      return static_cast<int>(i) + 1;
    }
  }
  return -1;
}

int TMFtp::AddErrorListener(TErrorListener handler) {
  if (!handler) return -1;
  for (size_t i = 0; i < errorListeners_.size(); ++i) {
    if (!errorListeners_[i]) {
      errorListeners_[i] = std::move(handler);
      return static_cast<int>(i) + 1;
    }
  }
  return -1;
}

void TMFtp::RemoveInfoListener(int slot) {
  if (slot >= 1 && slot <= 16) infoListeners_[static_cast<size_t>(slot - 1)] = nullptr;
}

void TMFtp::RemoveErrorListener(int slot) {
  if (slot >= 1 && slot <= 16) errorListeners_[static_cast<size_t>(slot - 1)] = nullptr;
}

void TMFtp::Info(FtpInfo info, std::string text) {
  if (reconnecting_) return;
  if (text.empty()) text = DefaultInfoText(info);
  if (callDepth_ > 0) {
    loop_.Post(
        [alive = std::weak_ptr<char>(alive_), this, info, text] {
          if (!alive.expired()) FireInfo(info, text);
        },
        EventClass::Engine);
    return;
  }
  FireInfo(info, text);
}

void TMFtp::FireInfo(FtpInfo info, const std::string& text) {
  if (OnFtpInfo) {
    const auto handler = OnFtpInfo;
    handler(info, text);
  }
  for (const TInfoListener& slot : infoListeners_) {
    if (!slot) continue;
    const TInfoListener listener = slot;  // it may remove itself
    listener(*this, info, text);
  }
}

void TMFtp::Error(FtpError error, std::string text, int systemError) {
  lastErrorCode_ = static_cast<int>(error);
  if (reconnecting_) return;
  operationOk_ = false;
  lastErrorText_ = text;
  // The last error told is the one the operation ended with (a loss reported before a
  // time-out is only its consequence).
  outcome_.Ok = false;
  outcome_.Error = error;
  outcome_.Text = text;
  outcome_.SystemError = systemError;
  outcome_.Reply = judgedReply_ != nullptr ? *judgedReply_ : std::string();
  if (callDepth_ > 0) {
    loop_.Post(
        [alive = std::weak_ptr<char>(alive_), this, error, text] {
          if (!alive.expired()) FireError(error, text);
        },
        EventClass::Engine);
    return;
  }
  FireError(error, text);
}

void TMFtp::FireError(FtpError error, const std::string& text) {
  if (OnFtpError) {
    const auto handler = OnFtpError;
    handler(error, text);
  }
  for (const TErrorListener& slot : errorListeners_) {
    if (!slot) continue;
    const TErrorListener listener = slot;
    listener(*this, error, text);
  }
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
  Fail(FtpError::errTimeout, kTextTimedOut);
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
      return;
    case TFtpReplyReader::TLine::Opens:
      // HP 3000 tells the directory in the first line of a multi-line 257.
      if (ServerType == TMFtpServerType::ftpstHP3000 && line.rfind("257-", 0) == 0) {
        CurrentDir = QuotedDirectory(line);
      }
      return;
    case TFtpReplyReader::TLine::Final:
      break;
  }
  if (step_ == nullptr) return;  // nothing awaited: an unsolicited reply
  SetStep(nullptr);
  // A step that pumps the loop (a need answered by a dialog) may judge another reply inside.
  const std::weak_ptr<char> alive = alive_;
  const std::string* outer = std::exchange(judgedReply_, &line);
  OperationReply(line);
  if (!alive.expired()) judgedReply_ = outer;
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
  // it: the wait itself needs none.
  (void)support::WaitFor(loop, over);
}

void TMFtp::HandleMessage(const TSocketMessage& message) {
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

// --- Outcomes ------------------------------------------------------------------------------

void TMFtp::BeginOutcome() {
  outcome_ = {};
  outcomeDue_ = true;
}

// An operation that could not start: its outcome is known at once, and nothing is delivered.
void TMFtp::RefuseOutcome(const char* text) {
  outcome_ = {.Ok = false, .Error = {}, .Text = text, .Reply = {}, .SystemError = 0};
  outcomeDue_ = false;
}

// Once per operation; never inside the call that started it.
void TMFtp::DeliverOutcome() {
  if (!outcomeDue_) return;
  if (callDepth_ > 0) {
    loop_.Post(
        [alive = std::weak_ptr<char>(alive_), this] {
          if (!alive.expired()) DeliverOutcome();
        },
        EventClass::Engine);
    return;
  }
  outcomeDue_ = false;
  connectDue_ = false;
  if (OnOperationDone) {
    const auto handler = OnOperationDone;
    handler(outcome_);
  }
}

// A connect that failed before the login, with no further attempt scheduled, has ended.
void TMFtp::ConnectAttemptOver() {
  if (!connectDue_ || loggedIn_ || reconnectWaiting_ || ControlOpen() ||
      control_.LookupPending()) {
    return;
  }
  outcome_.Ok = false;
  DeliverOutcome();
}

void TMFtp::Finished(TFtpOperation operation, TFtpOp* ended) {
  const auto fire = [](const std::function<void()>& event) {
    if (event) {
      const auto handler = event;
      handler();
    }
  };
  switch (operation) {
    case TFtpOperation::None:
    case TFtpOperation::KeepAliveNoop:
      return;
    case TFtpOperation::Login:
      loggedIn_ = true;
      announceLoss_ = true;
      fire(OnLoggedIn);
      noopIntervalMs_ = 120000;
      keepAlive_.SetInterval(noopIntervalMs_);
      if (reconnecting_) {
        if (savedDirectory_.empty()) {
          reconnecting_ = false;  // there is no directory to return to
        } else {
          restoringDirectory_ = true;
          StartChangeDir(savedDirectory_);
        }
      }
      return;
    case TFtpOperation::ChangeDir:
    case TFtpOperation::ChangeDirUp:
      // The directory of a lost connection is back: events are shown again.
      if (std::exchange(restoringDirectory_, false)) reconnecting_ = false;
      fire(OnDirectoryChanged);
      return;
    case TFtpOperation::MakeDir:
      fire(OnDirectoryCreated);
      return;
    case TFtpOperation::RemoveDir:
      fire(OnDirectoryDeleted);
      return;
    case TFtpOperation::Delete:
      fire(OnFileDeleted);
      return;
    case TFtpOperation::Rename:
      fire(OnFileRenamed);
      return;
    case TFtpOperation::Download:
      fire(OnFileReceived);
      return;
    case TFtpOperation::Upload:
      fire(OnFileStored);
      return;
    case TFtpOperation::List:
      if (ended != nullptr) ended->Finished();
      reconnecting_ = false;
      fire(OnListingDone);
      return;
    case TFtpOperation::KeepAliveList:
      return;  // the keep-alive's listing is nobody's business
  }
}

}  // namespace engine
