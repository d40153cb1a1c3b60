// The directory, file and raw command operations, QUIT and the keep-alive NOOP.
#include "engine/ops/command_ops.h"

#include <string>

#include "engine/dir_cache.h"
#include "engine/ftp_paths.h"
#include "engine/ftp_reply.h"

namespace engine {

// The step is set before sending, so the first reply is judged as the CWD's (or CDUP's) reply.
void TChangeDirOp::Start(const std::string& command, const char* step) {
  step_ = TStep::Cwd;
  Send(command, step);
}

void TChangeDirOp::Reply(const std::string& reply) {
  switch (step_) {
    case TStep::Cwd:
      if (First(reply) != '2') {
        // The server stays where it was, and so does CurrentDir.
        RestoreFailed();
        Error(FtpError::errRefusedFile, kTextAccessDenied);
        Finish();
        return;
      }
      // A 2xx that quotes its directory, as «250 "/pub" is current», sets CurrentDir at once and
      // PWD is not sent.
      if (reply.find('"') != std::string::npos) {
        ftp_.CurrentDir = QuotedDirectory(reply);
        Finish();
        return;
      }
      step_ = TStep::Pwd;
      Send("PWD", "PWD");
      return;
    case TStep::Pwd:
      if (First(reply) == '2') {
        ftp_.CurrentDir = ReplyDirectory(reply);
      } else {
        // The CWD was accepted but PWD failed, so the new directory is not known; CurrentDir keeps
        // its old value and the refusal's text is reported.
        RestoreFailed();
        Error(FtpError::errCommand, reply);
      }
      Finish();
      return;
  }
}

void TCommandOp::Reply(const std::string& reply) {
  // The reply is stored before it is judged, so a caller can read a refused reply too.
  ftp_.LastLineRecv = reply;
  ftp_.LastValue = ReplyValue(reply);
  ftp_.TransactionLines = ReplyLines();
  if (First(reply) != '2') Error(FtpError::errRefusedFile, kTextAccessDenied);
  Finish();
}

void TRemoveDirOp::Start(const std::string& name) {
  name_ = name;
  Send("RMD " + name_, "RMD");
}

void TRemoveDirOp::Reply(const std::string& reply) {
  if (First(reply) == '2') {
    // A relative name is joined to CurrentDir: with CurrentDir "/" and name "x" this gives "//x",
    // which the next line trims to "/x".
    std::string directory = name_.front() == '/' ? name_ : ftp_.CurrentDir + "/" + name_;
    if (directory.rfind("//", 0) == 0) directory.erase(0, 1);
    DeleteCacheFiles(ftp_.Server(), ftp_.Username, directory, ftp_.Port);
  } else {
    Error(FtpError::errRefusedFile, kTextAccessDenied);
  }
  Finish();
}

void TRenameOp::Start(const std::string& oldName, const std::string& newName) {
  if (HasLineBreak(newName)) {
    // Refused before RNFR, so no half-done rename is left on the server.
    Error(FtpError::errCommand, kTextBadArgument);
    Finish();
    return;
  }
  newName_ = newName;
  step_ = TStep::Rnfr;
  Send("RNFR " + oldName, "RNFR");
}

void TRenameOp::Reply(const std::string& reply) {
  switch (step_) {
    case TStep::Rnfr:
      // RNFR is accepted only with a 3xx, as 350; any other reply ends the rename before RNTO is
      // sent.
      if (First(reply) != '3') {
        Error(FtpError::errRefusedFile, kTextAccessDenied);
        Finish();
        return;
      }
      step_ = TStep::Rnto;
      Send("RNTO " + newName_, "RNTO");
      return;
    case TStep::Rnto:
      if (First(reply) != '2') Error(FtpError::errRefusedFile, kTextAccessDenied);
      Finish();
      return;
  }
}

void TQuitOp::Reply(const std::string& reply) {
  // The session counts as logged out whatever the reply says.
  LoggedOut();
  if (First(reply) != '2') {
    Fail(FtpError::errQuit, reply);
    return;
  }
  // The server closes after its 221; closing our end too means no wait for it.
  QuitConfirmed();
  CloseControl();
}

void TNoopOp::Reply(const std::string& reply) {
  // Only a 50x reply, as 500 or 502, marks NOOP as unsupported; every reply ends the keep-alive
  // without events.
  if (reply.rfind("50", 0) == 0) ftp_.NoopSupported = false;
  EndQuietly();
}

}  // namespace engine
