// TMFtp: the public directory and file commands, raw commands, QUIT and the keep-alive. Each
// starts (or is refused) on the session and hands its steps to an operation object
// (ops/command_ops); the finish fires the operation's own event through the loop.
#include <chrono>
#include <string>

#include "engine/ftp.h"
#include "engine/ftp_reply.h"
#include "engine/ftp_paths.h"
#include "engine/ops/command_ops.h"
#include "support/text.h"

namespace engine {

namespace {

constexpr const char* kTextNoReply = "Command failed: no reply from server";

}  // namespace

TFtpOutcome TMFtp::ChangeDir(std::string_view dir) {
  {
    const TCallScope call(*this);
    StartChangeDir(dir);
  }
  WaitWhileBusy();
  return outcome_;
}

void TMFtp::StartChangeDir(std::string_view dir) {
  if (!StartOperation(TFtpOperation::ChangeDir)) return;
  std::string target = support::Trim(dir).empty() ? std::string("/") : std::string(dir);
  // HP 3000 takes no relative names: they are made absolute.
  if (ServerType == TMFtpServerType::ftpstHP3000 && target.find('/') == std::string::npos) {
    target = AddSlash(CurrentDir, true) + target;
  }
  Run<TChangeDirOp>()->Start("CWD " + AddSlash(target, false), "CWD");
}

TFtpOutcome TMFtp::ChangeDirUp() {
  {
    const TCallScope call(*this);
    if (!StartOperation(TFtpOperation::ChangeDirUp)) return outcome_;
    Run<TChangeDirOp>()->Start("CDUP", "CDUP");
  }
  WaitWhileBusy();
  return outcome_;
}

TFtpOutcome TMFtp::MakeDir(std::string_view name) {
  {
    const TCallScope call(*this);
    if (!StartOperation(TFtpOperation::MakeDir)) return outcome_;
    Run<TCommandOp>()->Start("MKD " + std::string(name), "MKD");
  }
  WaitWhileBusy();
  return outcome_;
}

TFtpOutcome TMFtp::RemoveDir(std::string_view name) {
  {
    const TCallScope call(*this);
    if (name.empty()) {
      RefuseOutcome("No directory name");
      return outcome_;
    }
    if (!StartOperation(TFtpOperation::RemoveDir)) return outcome_;
    Run<TRemoveDirOp>()->Start(std::string(name));
  }
  WaitWhileBusy();
  return outcome_;
}

TFtpOutcome TMFtp::DeleteFile(std::string_view name) {
  {
    const TCallScope call(*this);
    if (name.empty()) {
      RefuseOutcome("No file name");
      return outcome_;
    }
    if (!StartOperation(TFtpOperation::Delete)) return outcome_;
    Run<TCommandOp>()->Start("DELE " + std::string(name), "DELE");
  }
  WaitWhileBusy();
  return outcome_;
}

TFtpOutcome TMFtp::Rename(std::string_view oldName, std::string_view newName) {
  {
    const TCallScope call(*this);
    if (oldName.empty()) {
      RefuseOutcome("No file name");
      return outcome_;
    }
    if (oldName == newName) {
      outcome_ = {};  // nothing to do
      return outcome_;
    }
    if (!StartOperation(TFtpOperation::Rename)) return outcome_;
    Run<TRenameOp>()->Start(std::string(oldName), std::string(newName));
  }
  WaitWhileBusy();
  return outcome_;
}

TFtpOutcome TMFtp::SendCommand(std::string_view command) {
  const TCallScope call(*this);
  if (command.empty()) {
    // Only the ready event; never while another operation runs, whose finish it would fake.
    if (busy_) {
      Info(FtpInfo::infoBusy);
      RefuseOutcome("Already busy");
    } else {
      outcome_ = {};
      control_.PostMessage(kMsgOperationFinished);
    }
    return outcome_;
  }
  if (!StartOperation(TFtpOperation::None)) return outcome_;
  LastType.clear();  // the command may change the server's type
  Run<TCommandOp>()->Start(std::string(command), "command");
  return outcome_;
}

support::Status TMFtp::Quote(std::string_view command) {
  LastLineRecv.clear();
  LastValue = 0;
  if (!command.empty() && (!connected_ || busy_ || !loggedIn_)) {
    const bool connected = connected_;
    SendCommand(command);  // tells why through the info event
    return support::TError{0, connected ? "Already busy" : kTextNotConnected};
  }
  SendCommand(command);
  WaitWhileBusy(true);
  TransactionReply = LastLineRecv;
  if (LastValue >= 400 && LastValue <= 599) {
    return support::TError{LastValue, "Command failed: " + LastLineRecv};
  }
  if (!command.empty() && LastLineRecv.empty()) {
    // No reply at all: the connection broke or the server went silent.
    return support::TError{0, lastErrorText_.empty() ? kTextNoReply : lastErrorText_};
  }
  return {};
}

std::optional<TMlsxFacts> TMFtp::Facts(std::string_view path) {
  if (!features_.Mlsd || path.empty()) return std::nullopt;
  TransactionLines.clear();
  if (!Quote("MLST " + std::string(path))) return std::nullopt;
  // RFC 3659: the facts line is the one inside the reply that starts with a blank.
  for (const std::string& line : TransactionLines) {
    TMlsxFacts facts;
    if (!line.empty() && line.front() == ' ' && ParseMlsxLine(std::string_view(line).substr(1), facts)) return facts;
  }
  return std::nullopt;
}

TFtpOutcome TMFtp::Quit() {
  {
    const TCallScope call(*this);
    quitRequested_ = true;
    if (!StartOperation(TFtpOperation::None)) return outcome_;
    Run<TQuitOp>()->Start();
  }
  WaitWhileBusy();
  return outcome_;
}

void TMFtp::KeepAliveTick() {
  if (busy_ || !loggedIn_ || !KeepOpen || (NoopStyle && !NoopSupported)) return;
  keepAlive_.SetInterval(0);
  if (NoopStyle) {
    busy_ = true;  // no OnFtpBusy: the keep-alive is not the caller's operation
    pending_ = TFtpOperation::KeepAliveNoop;
    Run<TNoopOp>()->Start();
  } else {
    StartKeepAliveList();
  }
  keepAlive_.SetInterval(noopIntervalMs_);
}

// The quoted directory of a PWD reply, drive form converted where the family uses it.
std::string TMFtp::ReplyDirectory(const std::string& reply) const {
  const std::string directory = QuotedDirectory(reply);
  if (ServerType == TMFtpServerType::ftpstNetTerm || ServerType == TMFtpServerType::ftpstServU) {
    return FromDriveForm(directory);
  }
  return directory;
}

}  // namespace engine
