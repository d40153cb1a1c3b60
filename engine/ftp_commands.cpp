// TMFtp: the directory and file commands, raw commands, QUIT and the keep-alive. Each
// command is one operation: it starts (or is refused), sends, judges the reply in its step
// and finishes; the finish fires the operation's own event through the loop.
#include <chrono>
#include <string>

#include "engine/dir_cache.h"
#include "engine/ftp.h"
#include "engine/ftp_reply.h"
#include "engine/ftp_paths.h"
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
  SendLine("CWD " + AddSlash(target, false), {"CWD", &TMFtp::CwdStep});
}

TFtpOutcome TMFtp::ChangeDirUp() {
  {
    const TCallScope call(*this);
    if (!StartOperation(TFtpOperation::ChangeDirUp)) return outcome_;
    SendLine("CDUP", {"CDUP", &TMFtp::CwdStep});
  }
  WaitWhileBusy();
  return outcome_;
}

void TMFtp::CwdStep(const std::string& reply) {
  if (First(reply) != '2') {
    // Failing to return to the directory of a lost connection must be heard: later relative
    // commands would work elsewhere.
    if (restoringDirectory_) reconnecting_ = false;
    CurrentDir.clear();
    Error(FtpError::errRefusedFile, kTextAccessDenied);
    Finish();
    return;
  }
  if (reply.find('"') != std::string::npos) {
    CurrentDir = QuotedDirectory(reply);
    Finish();
    return;
  }
  SendLine("PWD", {"PWD", &TMFtp::PwdStep});
}

void TMFtp::PwdStep(const std::string& reply) {
  if (First(reply) == '2') {
    CurrentDir = ReplyDirectory(reply);
  } else {
    if (restoringDirectory_) reconnecting_ = false;
    Error(FtpError::errCommand, reply);
  }
  Finish();
}

TFtpOutcome TMFtp::MakeDir(std::string_view name) {
  {
    const TCallScope call(*this);
    if (!StartOperation(TFtpOperation::MakeDir)) return outcome_;
    SendLine("MKD " + std::string(name), {"MKD", &TMFtp::GenericStep});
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
    operand_ = std::string(name);  // the step needs the name for the cache
    SendLine("RMD " + operand_, {"RMD", &TMFtp::RmdStep});
  }
  WaitWhileBusy();
  return outcome_;
}

void TMFtp::RmdStep(const std::string& reply) {
  if (First(reply) == '2') {
    std::string directory = operand_.front() == '/' ? operand_ : CurrentDir + "/" + operand_;
    if (directory.rfind("//", 0) == 0) directory.erase(0, 1);
    DeleteCacheFiles(server_, Username, directory, Port);
  } else {
    Error(FtpError::errRefusedFile, kTextAccessDenied);
  }
  Finish();
}

TFtpOutcome TMFtp::DeleteFile(std::string_view name) {
  {
    const TCallScope call(*this);
    if (name.empty()) {
      RefuseOutcome("No file name");
      return outcome_;
    }
    if (!StartOperation(TFtpOperation::Delete)) return outcome_;
    SendLine("DELE " + std::string(name), {"DELE", &TMFtp::GenericStep});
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
    if (HasLineBreak(newName)) {
      // Refused before RNFR, so no half-done rename is left on the server.
      Error(FtpError::errCommand, kTextBadArgument);
      Finish();
    } else {
      operand_ = std::string(newName);
      SendLine("RNFR " + std::string(oldName), {"RNFR", &TMFtp::RnfrStep});
    }
  }
  WaitWhileBusy();
  return outcome_;
}

void TMFtp::RnfrStep(const std::string& reply) {
  if (First(reply) != '3') {
    Error(FtpError::errRefusedFile, kTextAccessDenied);
    Finish();
    return;
  }
  SendLine("RNTO " + operand_, {"RNTO", &TMFtp::RntoStep});
}

void TMFtp::RntoStep(const std::string& reply) {
  if (First(reply) != '2') Error(FtpError::errRefusedFile, kTextAccessDenied);
  Finish();
}

void TMFtp::GenericStep(const std::string& reply) {
  LastLineRecv = reply;
  LastValue = ReplyValue(reply);
  if (First(reply) != '2') Error(FtpError::errRefusedFile, kTextAccessDenied);
  Finish();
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
  SendLine(std::string(command), {"command", &TMFtp::GenericStep});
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

TFtpOutcome TMFtp::Quit() {
  {
    const TCallScope call(*this);
    quitRequested_ = true;
    if (!StartOperation(TFtpOperation::None)) return outcome_;
    SendLine("QUIT", {"QUIT", &TMFtp::QuitStep});
  }
  WaitWhileBusy();
  return outcome_;
}

void TMFtp::QuitStep(const std::string& reply) {
  loggedIn_ = false;
  if (First(reply) != '2') {
    Fail(FtpError::errQuit, reply);
    return;
  }
  // The server closes after its 221; closing our end too means no wait for it.
  CloseControl();
}

void TMFtp::KeepAliveTick() {
  if (busy_ || !loggedIn_ || !KeepOpen || (NoopStyle && !NoopSupported)) return;
  keepAlive_.SetInterval(0);
  if (NoopStyle) {
    busy_ = true;  // no OnFtpBusy: the keep-alive is not the caller's operation
    pending_ = TFtpOperation::KeepAliveNoop;
    SendLine("NOOP", {"NOOP", &TMFtp::NoopStep});
  } else {
    StartKeepAliveList();
  }
  keepAlive_.SetInterval(noopIntervalMs_);
}

void TMFtp::NoopStep(const std::string& reply) {
  if (reply.rfind("50", 0) == 0) NoopSupported = false;
  busy_ = false;
  pending_ = TFtpOperation::None;
}

}  // namespace engine
