#pragma once
// TFtpOp: one running FTP operation of a TMFtp session (a transfer, a listing, a command).
// The session owns the control connection, the reply reader, the login state and the
// outcome; an operation owns only its own steps and fields. It sends its commands through
// the session, which hands it each final reply to what it sent (Reply) and tells it when it
// must let go of what it holds (Drop: a failure, a loss, the finish).
// Tests: tests/engine/ftp_*_test.cpp (through TMFtp)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ftp.h"

namespace engine {

class TFtpOp : public std::enable_shared_from_this<TFtpOp> {
 public:
  explicit TFtpOp(TMFtp& ftp) : ftp_(ftp) {}
  virtual ~TFtpOp() = default;
  TFtpOp(const TFtpOp&) = delete;
  TFtpOp& operator=(const TFtpOp&) = delete;

  // The final reply to the command this operation sent last.
  virtual void Reply(const std::string& reply) = 0;
  // The user's Cancel while the operation runs.
  virtual void Cancel() {}
  // Sockets, timers and local files are released without a handler running.
  virtual void Drop() {}
  // The session handles the operation's finish (before its own event fires).
  virtual void Finished() {}
  // The error text when the awaited reply did not come in time.
  virtual const char* TimedOutText() const { return kTextTimedOut; }

 protected:
  // Sends `command` and awaits its reply under the step name `step` (for traces).
  bool Send(const std::string& command, const char* step) {
    return ftp_.SendLine(command, step);
  }
  // Awaits another reply to the last command (after a preliminary 1xx).
  void Await(const char* step) { ftp_.SetStep(step); }
  // The same, for up to `seconds` instead of the reply time-out.
  void AwaitFor(const char* step, std::int32_t seconds) {
    ftp_.SetStep(step);
    ftp_.replyDeadline_.Start(seconds);
  }
  // The lines before the final one of the reply being judged (empty for a one-line reply).
  const std::vector<std::string>& ReplyLines() const { return ftp_.replyLines_; }
  TFtpFeatures& Features() { return ftp_.features_; }
  bool Awaiting() const { return ftp_.step_ != nullptr; }
  bool ControlOpen() const { return ftp_.ControlOpen(); }
  void RestartReplyDeadline() { ftp_.RestartReplyDeadline(); }

  void Info(FtpInfo info, std::string text = {}) { ftp_.Info(info, std::move(text)); }
  void Error(FtpError error, std::string text = {}, int systemError = 0) {
    ftp_.Error(error, std::move(text), systemError);
  }
  void Fail(FtpError error, std::string text = {}, int systemError = 0) {
    ftp_.Fail(error, std::move(text), systemError);
  }
  void Finish() { ftp_.Finish(); }
  // Asked of the host, which may pump the loop: the operation stays alive meanwhile.
  std::string AskNeed(TMFtpInfoNeeded need, std::string current) {
    const std::shared_ptr<TFtpOp> keep = shared_from_this();
    return ftp_.AskNeed(need, std::move(current));
  }
  bool Ok() const { return ftp_.operationOk_; }
  void SetFailed() { ftp_.operationOk_ = false; }
  // An operation left out (nothing to do): only the ready event follows.
  void NoEvent() { ftp_.pending_ = TFtpOperation::None; }
  bool Ending() const { return !ftp_.busy_ || ftp_.finishPosted_; }
  std::string ControlLocalAddress() { return ftp_.ControlLocalAddress(); }
  std::string ControlRemoteAddress() { return ftp_.ControlRemoteAddress(); }
  bool SendSynch() { return ftp_.SendSynch(); }
  // A failed return to the directory of a lost connection must be heard: later relative
  // commands would work elsewhere.
  void RestoreFailed() {
    if (ftp_.restoringDirectory_) ftp_.reconnecting_ = false;
  }
  std::string ReplyDirectory(const std::string& reply) const { return ftp_.ReplyDirectory(reply); }
  void LoggedOut() { ftp_.loggedIn_ = false; }
  void QuitConfirmed() { ftp_.quitConfirmed_ = true; }
  // The login's view of the session.
  void SetPending(TFtpOperation operation) { ftp_.pending_ = operation; }
  bool UsingProxy() const { return ftp_.usingProxy_; }
  void SetDetectedType(TMFtpServerType type) {
    ftp_.ServerType = type;
    ftp_.typeDetected_ = true;
  }
  void SetCanResume(bool value) { ftp_.canResume_ = value; }
  // TLS: the context data connections use once PROT P was accepted (nullptr: plain data).
  std::shared_ptr<TTlsContext> DataTls() const { return ftp_.protectedData_ ? ftp_.tls_ : nullptr; }
  void SetProtectedData() { ftp_.protectedData_ = true; }
  bool ControlTls() const { return ftp_.tls_ != nullptr; }
  void StartControlTls(std::function<void(support::Status)> done) {
    ftp_.control_.StartTls(ftp_.tls_, false, std::move(done));
  }
  std::string ControlTlsDescription() const { return ftp_.control_.TlsDescription(); }
  void CloseControl() { ftp_.CloseControl(); }
  // The keep-alive NOOP ends without the finish: it was not the caller's operation.
  void EndQuietly() {
    ftp_.busy_ = false;
    ftp_.pending_ = TFtpOperation::None;
  }

  TMFtp& ftp_;
};

template <typename TOp, typename... TArgs>
std::shared_ptr<TOp> TMFtp::Run(TArgs&&... args) {
  DropOperation();
  auto op = std::make_shared<TOp>(*this, std::forward<TArgs>(args)...);
  operation_ = op;
  return op;
}

}  // namespace engine
