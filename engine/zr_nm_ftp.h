#pragma once
// TZrNMFTP: the engine as the script runner uses it. Every call runs its operation to the
// end (synchronously: the loop is pumped with the operation's own deadlines, and the host's
// StopWaiting check cuts the wait short) and returns the operation's outcome, which every
// command family reads. It adds the counters and completion flags the runner's handlers keep.
// Tests: tests/engine/zr_nm_ftp_test.cpp, tests/commands/ (whole commands against servers)
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ftp.h"

namespace engine {

class TZrNMFTP : public TMFtp {
 public:
  explicit TZrNMFTP(support::TEventLoop& loop, TLookupFunction lookup = {});

  int FileCount() const { return Files.Count(); }
  int DirCount() const { return Directories.Count(); }
  // Size of the running transfer as the runner knows it (listing, SIZE or local file); feeds
  // the progress display. 0 when unknown.
  std::int64_t CurrentFileSize = 0;
  bool LoginDone = false;  // set by the runner's OnLoggedIn handler and by ConnectAndWait
  bool ListDone = false;   // set by the runner's OnFtpReady handler

  // Connects and logs in; LoginDone tells whether the login succeeded.
  TFtpOutcome ConnectAndWait();
  void SetTransferMode(TMFtpTransferType mode) { TransferMode = mode; }
  TFtpOutcome UploadFile(std::string_view localFile, std::string_view remoteFile);
  TFtpOutcome DownloadFile(std::string_view remoteFile, std::string_view localFile);
  TFtpOutcome ChangeDirectory(std::string_view dir);
  // LIST with `mask` as the server-side FileMask ("" lists everything: masks are better
  // matched by the caller, servers differ on "LIST mask").
  TFtpOutcome ListDirectory(std::string_view mask);
  // CurrentDir without one trailing "/" (the root stays "/").
  std::string GetCurrentDirectory() const;
};

}  // namespace engine
