// The copy from server to server: PASV, PORT, RETR, STOR and both final replies, per file.
#include "engine/server_copy.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/ftp_paths.h"
#include "engine/port_text.h"
#include "support/wait_for.h"

namespace engine {

namespace {

std::string Failure(const char* side, const std::string& command, const TFtpOutcome& outcome) {
  std::string text = std::string(side) + " " + command + ": " + outcome.Text;
  if (!outcome.Reply.empty() && outcome.Text.find(outcome.Reply) == std::string::npos)
    text += ": " + outcome.Reply;
  return text;
}

std::string Failure(const char* side, const std::string& command, const support::Status& status) {
  return std::string(side) + " " + command + ": " + status.Error().Message;
}

// Both sessions run their relays side by side: each call returns at once. The setting can
// change only while a session is idle.
class TAsynchronousScope {
 public:
  TAsynchronousScope(TMFtp& a, TMFtp& b)
      : a_(a), b_(b), aWas_(a.Asynchronous()), bWas_(b.Asynchronous()) {
    a_.SetAsynchronous(true);
    b_.SetAsynchronous(true);
  }
  ~TAsynchronousScope() {
    a_.SetAsynchronous(aWas_);
    b_.SetAsynchronous(bWas_);
  }
  TAsynchronousScope(const TAsynchronousScope&) = delete;
  TAsynchronousScope& operator=(const TAsynchronousScope&) = delete;

 private:
  TMFtp& a_;
  TMFtp& b_;
  bool aWas_, bWas_;
};

}  // namespace

bool TServerCopy::Wait(const std::function<bool()>& done) {
  // No deadline here: each reply awaited has its own (the reply time-out, TransferTimeOut for
  // a final reply), and a server that misses it loses its connection, which ends the relay.
  return support::WaitFor(source_.Loop(), done, {.Stop = source_.StopWaiting}) !=
         support::TWaitEnd::Stopped;
}

void TServerCopy::AbortBoth() {
  if (source_.Busy()) source_.Cancel();
  if (target_.Busy()) target_.Cancel();
  // The aborts' replies are bounded by the reply time-out; this wait is not cut short, or a
  // late reply could answer a later command.
  (void)support::WaitFor(source_.Loop(), [&] { return !source_.Busy() && !target_.Busy(); },
                         {.StopWhenEnding = false});
}

std::string TServerCopy::PointSourceAtTarget() {
  const support::Status pasv = target_.Quote("PASV");
  if (!pasv) return Failure("Receiving server", "PASV", pasv);
  std::uint16_t port = 0;
  if (!PasvPort(target_.TransactionReply, port)) {
    return "Receiving server PASV: no address in the reply: " + target_.TransactionReply;
  }
  const std::string command = "PORT " + PortArgument(target_.PeerAddress(), port);
  const support::Status ported = source_.Quote(command);
  if (!ported) return Failure("Sending server", "PORT", ported);
  return {};
}

std::string TServerCopy::Retrieve(const std::string& name) {
  const std::string command = "RETR " + name;
  std::string failure;
  for (int attempt = 0; attempt < RetrieveAttempts; ++attempt) {
    failure = PointSourceAtTarget();
    if (!failure.empty()) return failure;
    const TFtpOutcome start = source_.Relay(command, TransferTimeOut);
    if (!start.Ok) return Failure("Sending server", "RETR", start);
    if (!Wait([&] { return !source_.Busy() || source_.RelayStarted(); })) {
      AbortBoth();
      return "Interrupted";
    }
    // Begun, or already done (a small file: the 1xx and the final reply came together).
    if (source_.Busy() || source_.LastOutcome().Ok) return {};
    const TFtpOutcome& refused = source_.LastOutcome();
    failure = Failure("Sending server", "RETR", refused);
    // Only a refusal is worth another try; a lost connection is not.
    if (refused.Error != FtpError::errRefusedFile || !source_.Connected()) break;
  }
  return failure;
}

bool TServerCopy::AwaitBoth() {
  bool aborted = false;
  const auto over = [&] {
    // One side failed while the other still runs: the other would wait for a data
    // connection that never comes (or send into one nobody reads).
    const bool sourceFailed = !source_.Busy() && !source_.LastOutcome().Ok;
    const bool targetFailed = !target_.Busy() && !target_.LastOutcome().Ok;
    if (!aborted && (sourceFailed || targetFailed) && (source_.Busy() || target_.Busy())) {
      aborted = true;
      if (source_.Busy()) source_.Cancel();
      if (target_.Busy()) target_.Cancel();
    }
    return !source_.Busy() && !target_.Busy();
  };
  if (!Wait([&] { return over() || !source_.Busy(); })) return false;
  if (!target_.Busy() || !source_.LastOutcome().Ok) return Wait(over);
  // The source has sent the whole file: the target's final reply is due soon. A target that
  // took the data connection before its STOR arrived and dropped it when the source closed it
  // (pyftpdlib does so with a small file) would wait for another one until its own time-out.
  const auto due = support::Clock::now() + std::chrono::seconds(std::max(target_.ReplyTimeOut, 1));
  const support::TWaitEnd end =
      support::WaitFor(source_.Loop(), over, {.Deadline = due, .Stop = source_.StopWaiting});
  if (end == support::TWaitEnd::Stopped) return false;
  if (end == support::TWaitEnd::TimedOut && target_.Busy()) target_.Cancel();
  return Wait(over);
}

TServerCopyResult TServerCopy::CopyFile(const std::string& name) {
  if (name.empty() || HasLineBreak(name)) return {.Ok = false, .Error = "Bad file name"};
  if (source_.Busy() || target_.Busy()) return {.Ok = false, .Error = "Already busy"};
  if (const support::Status typed = target_.Quote("TYPE I"); !typed)
    return {.Ok = false, .Error = Failure("Receiving server", "TYPE I", typed)};
  if (const support::Status typed = source_.Quote("TYPE I"); !typed)
    return {.Ok = false, .Error = Failure("Sending server", "TYPE I", typed)};
  // Quote forgets the type it cannot know; both are binary now.
  source_.LastType = target_.LastType = "I";
  // Restored once both are idle again (every way out below waits for that).
  const TAsynchronousScope async(source_, target_);

  if (std::string failure = Retrieve(name); !failure.empty()) {
    return {.Ok = false, .Error = std::move(failure)};
  }
  // The source has begun: only now is STOR sent, so a refused RETR never leaves an empty file
  // on the target.
  (void)target_.Relay("STOR " + name, TransferTimeOut);
  if (!AwaitBoth()) {
    AbortBoth();
    return {.Ok = false, .Error = "Interrupted"};
  }
  const TFtpOutcome& sent = source_.LastOutcome();
  const TFtpOutcome& stored = target_.LastOutcome();
  // The side that failed first is the cause; the other's abort is its consequence.
  if (!stored.Ok && (sent.Ok || stored.Error != FtpError::errAborted)) {
    return {.Ok = false, .Error = Failure("Receiving server", "STOR", stored)};
  }
  if (!sent.Ok) return {.Ok = false, .Error = Failure("Sending server", "RETR", sent)};
  return {.Ok = true, .Error = {}};
}

}  // namespace engine
