/*
 * Wraps TMFtp's operations so that each one switches the engine to synchronous mode again before
 * it runs, then returns the engine's outcome. Login and listing also reset the runner's completion
 * flags first.
 */
#include "engine/zr_nm_ftp.h"

namespace engine {

TZrNMFTP::TZrNMFTP(support::TEventLoop& loop, TLookupFunction lookup) : TMFtp(loop, std::move(lookup)) {
  SetAsynchronous(false);
}

TFtpOutcome TZrNMFTP::ConnectAndWait() {
  // Reset so that a flag from an earlier session cannot make a failed connect look like a login.
  LoginDone = false;
  ErrorTrapped = false;
  SetAsynchronous(false);
  TFtpOutcome outcome = Connect();
  // Connect can report Ok without a login, for example when the wait is cut short, so that case is
  // turned into a failure.
  if (outcome.Ok && LoggedIn()) {
    LoginDone = true;
  } else if (outcome.Ok) {
    // Cut short without an error of its own: never a login.
    outcome.Ok = false;
    if (outcome.Text.empty()) outcome.Text = "Unable to login.";
  }
  return outcome;
}

TFtpOutcome TZrNMFTP::UploadFile(std::string_view localFile, std::string_view remoteFile) {
  SetAsynchronous(false);
  return Upload(localFile, remoteFile);
}

TFtpOutcome TZrNMFTP::DownloadFile(std::string_view remoteFile, std::string_view localFile) {
  SetAsynchronous(false);
  return Download(remoteFile, localFile);
}

TFtpOutcome TZrNMFTP::ChangeDirectory(std::string_view dir) {
  SetAsynchronous(false);
  return ChangeDir(dir);
}

TFtpOutcome TZrNMFTP::ListDirectory(std::string_view mask) {
  // Cleared here so that only this listing's OnFtpReady handler can set it.
  ListDone = false;
  SetAsynchronous(false);
  FileMask = std::string(mask);
  return List();
}

std::string TZrNMFTP::GetCurrentDirectory() const {
  std::string dir = CurrentDir;
  // "/pub/" gives "/pub"; "/" stays "/" because its size is 1.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace engine
