// TMFtp: the listeners, the info and error events, the outcome of the caller's operation and
// the events that tell how an operation finished.
#include <functional>
#include <string>
#include <utility>

#include "engine/ftp.h"
#include "engine/ops/ftp_op.h"

namespace engine {

using support::EventClass;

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
  Deliver([this, info, text = std::move(text)] { FireInfo(info, text); });
}

// The one place that decides between firing now and deferring (see Info and Error in ftp.h).
// Once an event waits, every later one queues behind it until the queue is flushed: an event
// raised outside a call must not overtake one raised inside it (a reply before the command).
void TMFtp::Deliver(std::function<void()> fire) {
  if (callDepth_ == 0 && deferred_.empty()) {
    fire();
    return;
  }
  deferred_.push_back(std::move(fire));
  if (flushPosted_) return;
  flushPosted_ = true;
  loop_.Post(
      [alive = std::weak_ptr<char>(alive_), this] {
        if (!alive.expired()) FlushDeferred();
      },
      EventClass::Engine);
}

// In the order raised. A handler that pumps the loop meanwhile may flush the rest itself:
// what it raises queues behind, and a new flush is posted for it.
void TMFtp::FlushDeferred() {
  flushPosted_ = false;
  const std::weak_ptr<char> alive = alive_;
  while (!deferred_.empty()) {
    const std::function<void()> fire = std::move(deferred_.front());
    deferred_.pop_front();
    fire();
    if (alive.expired()) return;
  }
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
  Deliver([this, error, text = std::move(text)] { FireError(error, text); });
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

// Once per operation; never inside the call that started it, and never before an event
// raised ahead of it.
void TMFtp::DeliverOutcome() {
  if (!outcomeDue_) return;
  if (callDepth_ > 0 || !deferred_.empty()) {
    if (std::exchange(outcomeQueued_, true)) return;
    Deliver([this] {
      outcomeQueued_ = false;
      FireOutcome();
    });
    return;
  }
  FireOutcome();
}

void TMFtp::FireOutcome() {
  if (!outcomeDue_) return;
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
    case TFtpOperation::Relay:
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
