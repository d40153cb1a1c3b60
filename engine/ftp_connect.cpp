// TMFtp: connecting (name look-up, TCP connect, greeting), losing the control connection,
// the reconnect after a loss, and cancelling a connection attempt.
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "engine/ftp.h"
#include "engine/ftp_paths.h"
#include "engine/ops/login_op.h"
#include "engine/socket_errors.h"
#include "support/dial_state.h"
#include "support/text.h"
#include "support/wait_for.h"

namespace engine {

namespace {

constexpr const char* kTextNoServer = "No server to connect to";

}  // namespace

TFtpOutcome TMFtp::Connect() {
  {
    const TCallScope call(*this);
    StartConnect();
  }
  if (!asynchronous_) {
    const std::weak_ptr<char> alive = alive_;
    // The look-up, the connect and each reply have their deadlines; this only waits for them.
    const support::TWaitEnd end =
        support::WaitFor(loop_, [&] { return alive.expired() || !connectDue_; }, {.Stop = StopWaiting});
    if (end == support::TWaitEnd::Stopped && !alive.expired() && connectDue_) {
      connectDue_ = false;
      AbandonOperation();
    }
  }
  return outcome_;
}

void TMFtp::StartConnect() {
  BeginOutcome();
  connectDue_ = true;
  quitRequested_ = false;
  quitConfirmed_ = false;
  reconnecting_ = false;
  reconnectCounter_ = 0;
  busy_ = false;
  loggedIn_ = false;
  reconnectWait_.SetInterval(0);
  reconnectWaiting_ = false;
  preparingReconnect_ = false;
  restoringDirectory_ = false;
  savedDirectory_.clear();
  // A family we detected belonged to the last server; the next one is asked again.
  if (std::exchange(typeDetected_, false)) ServerType = TMFtpServerType::ftpstAutoDetect;
  // A failed dial is not fatal here: the connect that follows reports what is wrong.
  (void)support::EnsureOnline(nullptr, false);
  ConnectionAttempt();
}

void TMFtp::ConnectionAttempt() {
  if (busy_) {
    Info(FtpInfo::infoBusy);
    return;
  }
  control_.LastError = 0;
  CurrentDir.clear();
  reader_.Reset();
  lastErrorCode_ = 0;
  operationOk_ = true;
  SizeSupported = true;
  NoopSupported = true;
  LastType.clear();
  features_ = {};
  replyLines_.clear();
  --reconnectCounter_;
  // Dropping an earlier connection here is no loss to report.
  CloseQuietly();
  // A socket that cannot be made shows in the connect that follows (10038, no socket).
  (void)control_.RecreateSocket();
  connected_ = false;
  pending_ = TFtpOperation::None;

  // The proxy is the peer; Server and Port keep the real server for the login commands.
  std::string target = server_;
  std::uint16_t port = Port;
  usingProxy_ = false;
  if (support::Trim(ProxyServer).empty()) {
    ProxyType = TMFtpProxyType::proxyNone;
  } else if (ProxyType != TMFtpProxyType::proxyNone) {
    usingProxy_ = true;
    target = support::Trim(ProxyServer);
    port = static_cast<std::uint16_t>(ProxyPort);
  }
  if (target.empty()) {
    const std::string answer = support::Trim(AskNeed(TMFtpInfoNeeded::needServer, ""));
    if (answer.empty()) {
      Error(FtpError::errNoServer, kTextNoServer);
      Finish();
      return;
    }
    server_ = answer;
    target = answer;
  }
  if (port == 0) port = Tls == TTlsMode::Implicit ? 990 : 21;
  protectedData_ = false;
  tls_.reset();
  if (Tls != TTlsMode::None) {
    // The certificate names the server the user asked for.
    auto context = TTlsContext::Create({.HostName = target, .Fingerprint = TlsFingerprint});
    if (!context) {
      Error(FtpError::errLogin, context.Error().Message);
      Finish();
      return;
    }
    tls_ = std::move(context.Value());
  }

  control_.TimeOut = TimeOut;
  control_.SetServer(target);
  control_.Port = port;
  control_.SetPort(port);
  if (!control_.AddressText().empty()) {
    control_.SetAddress(control_.AddressText());
    addressText_ = control_.AddressText();
    connectStart_ = support::Clock::now();
    CheckSocketError(SocketCode(control_.Connect()));
  } else {
    Info(FtpInfo::infoResolving, control_.HostName());
    control_.ResolveHost(control_.HostName());
    CheckSocketError(control_.LastError);
  }
}

void TMFtp::HostResolved() {
  if (CheckSocketError(control_.LastError)) return;
  control_.UseResolvedAddress();
  addressText_ = control_.GetRemoteAddress();
  Info(FtpInfo::infoConnecting, addressText_);
  connectStart_ = support::Clock::now();
  CheckSocketError(SocketCode(control_.Connect()));
}

void TMFtp::SocketConnected() {
  if (CheckSocketError(control_.LastError)) return;
  Info(FtpInfo::infoConnected, addressText_);
  connected_ = true;
  reader_.Reset();
  Run<TLoginOp>()->Start();
  // TimeOut covers the connect and the greeting: a server that accepts and never greets
  // must not hold the connect for the longer ReplyTimeOut.
  if (TimeOut > 0 && step_ != nullptr) {
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(
        support::Clock::now() - connectStart_);
    std::int64_t left = std::max<std::int64_t>(TimeOut * 1000LL - used.count(), 1);
    if (ReplyTimeOut > 0) left = std::min<std::int64_t>(left, ReplyTimeOut * 1000LL);
    replyDeadline_.StartMilliseconds(left);
  }
}

// The control connection is gone, closed by the server, by a failure or by Close.
void TMFtp::ConnectionLost() {
  if (preparingReconnect_) return;
  connected_ = false;
  SetStep(nullptr);
  outgoing_.clear();
  reader_.Reset();
  if (quitConfirmed_) {
    // The close that follows the server's 221 is the end the caller asked for, not a loss.
    reconnecting_ = false;
    DropOperation();
  } else if (!AutoRetry || loop_.Ending()) {
    reconnecting_ = false;
    DropOperation();
    Error(FtpError::errLogin);
    ErrorTrapped = true;
  } else if (!quitRequested_ || (!loggedIn_ && reconnectCounter_ >= 0 && lastErrorCode_ != 0)) {
    PrepareReconnect();
    if (reconnectWaiting_) {
      // The operation that ran is over; the reconnect must not find the engine busy.
      EndRunningOperation();
      return;
    }
  }
  const std::weak_ptr<char> alive = alive_;
  if (announceLoss_) {
    AnnounceLossNow();
  } else {
    EndRunningOperation();
  }
  if (!alive.expired()) ConnectAttemptOver();
}

// Asks (when the retries are used up) and schedules the next attempt; reconnectWaiting_
// tells whether one was scheduled.
void TMFtp::PrepareReconnect() {
  preparingReconnect_ = true;
  const bool announceBefore = announceLoss_;
  announceLoss_ = false;
  reconnecting_ = false;
  if (reconnectCounter_ <= 0) {
    std::optional<int> answer;
    if (OnReconnectQuestion) {
      const auto ask = OnReconnectQuestion;
      answer = ask(5);
    }
    if (!answer || *answer <= 0) {
      preparingReconnect_ = false;
      // A loss that will not be retried is announced as any other.
      announceLoss_ = announceBefore;
      DropOperation();
      Error(FtpError::errLogin);
      ErrorTrapped = true;
      return;
    }
    reconnectCounter_ = *answer;
  }
  Error(FtpError::errReset, "Connection reset by peer");
  Info(FtpInfo::infoStatus, "Reconnecting (" + std::to_string(Retries - reconnectCounter_ + 1) +
                                "/" + std::to_string(Retries) + ").");
  if (!CurrentDir.empty()) savedDirectory_ = AddSlash(CurrentDir, false);
  reconnectWaiting_ = true;
  reconnectWait_.SetInterval(ReconnectDelay > 0 ? ReconnectDelay : 1);
}

void TMFtp::ReconnectWaitOver() {
  reconnectWait_.SetInterval(0);
  reconnectWaiting_ = false;
  preparingReconnect_ = false;
  if (loop_.Ending()) {
    announceLoss_ = true;
    AnnounceLossNow();
    return;
  }
  (void)support::EnsureOnline(nullptr, false);
  reconnecting_ = true;
  ConnectionAttempt();
}

// An operation cut off by an unannounced loss still ends (its waiter must not hang); a
// keep-alive NOOP was never the caller's, so it ends without the ready event.
void TMFtp::EndRunningOperation() {
  if (pending_ == TFtpOperation::KeepAliveNoop) {
    busy_ = false;
    pending_ = TFtpOperation::None;
    return;
  }
  if (!busy_) return;
  pending_ = TFtpOperation::None;
  Finish();
}

void TMFtp::AnnounceLossNow() {
  connected_ = false;
  Info(FtpInfo::infoStatus, kTextDisconnected);
  control_.PostMessage(kMsgConnectionGone);
  pending_ = TFtpOperation::None;
  Finish();
}

void TMFtp::Cancel() {
  const TCallScope call(*this);
  if (reconnectWaiting_) {
    reconnectWait_.SetInterval(0);
    reconnectWaiting_ = false;
    preparingReconnect_ = false;
    reconnecting_ = false;
    announceLoss_ = true;
    AnnounceLossNow();
    return;
  }
  if (pending_ == TFtpOperation::Download || pending_ == TFtpOperation::Upload ||
      pending_ == TFtpOperation::List || pending_ == TFtpOperation::KeepAliveList ||
      pending_ == TFtpOperation::Relay) {
    if (const std::shared_ptr<TFtpOp> operation = operation_) operation->Cancel();
    return;
  }
  if ((pending_ == TFtpOperation::None || pending_ == TFtpOperation::Login) && !loggedIn_) {
    reconnectCounter_ = -1;
    // The user ended the attempt: the loss that follows is not retried.
    quitRequested_ = true;
    announceLoss_ = true;
    // The loss handling runs, unless there was no socket at all.
    if (ControlOpen()) {
      CloseControl();
    } else {
      control_.Close();
    }
    if (OnAborted) {
      const auto handler = OnAborted;
      handler();
    }
  }
}

}  // namespace engine
