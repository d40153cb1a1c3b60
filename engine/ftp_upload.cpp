// TMFtp: uploads (operation 12). SIZE tells whether the remote file exists; over an existing
// non-empty one the resume question decides: "Resume" continues it (REST), "Append" adds the
// whole local file with APPE, "Overwrite" (or nothing) replaces it with STOR. The sender
// sends until the socket would block and goes on at the next ready-to-send notice.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/ftp.h"
#include "engine/ftp_reply.h"
#include "engine/ftp_paths.h"
#include "engine/socket_errors.h"

namespace engine {

namespace {

// Below this, what the kernel still holds drains within any sensible time-out, and watching
// it would only delay small files.
constexpr int kWatchedDrain = 256 * 1024;
constexpr int kDrainTickMs = 100;

}  // namespace

TFtpOutcome TMFtp::Upload(std::string_view localFile, std::string_view remoteFile) {
  {
    const TCallScope call(*this);
    StartUpload(localFile, remoteFile);
  }
  WaitWhileBusy();
  return outcome_;
}

void TMFtp::StartUpload(std::string_view localFile, std::string_view remoteFile) {
  CurrentFile = std::string(localFile);
  if (!StartOperation(TFtpOperation::Upload)) return;
  RemoteFile = std::string(remoteFile);
  TheFile = std::string(localFile);
  RestartOffset = 0;
  RemoteSize = 0;
  BytesTransferred = 0;
  appendMode_ = false;
  dataUse_ = TDataUse::Upload;
  if (RemoteFile.empty()) {
    RefuseTransfer(FtpError::errNoRemoteName, "No remote file name");
    return;
  }
  if (HasLineBreak(RemoteFile)) {
    RefuseTransfer(FtpError::errCommand, kTextBadArgument);
    return;
  }
  if (TheFile.empty()) {
    RefuseTransfer(FtpError::errLocalOpen, "No local file name");
    return;
  }
  // Read access is all an upload needs: a read-only file is sent like any other.
  const support::Status opened = localFile_.OpenSource(TheFile);
  if (!opened) {
    LocalOpenFailed(opened.Error());
    return;
  }
  dataClosed_ = false;
  replyDone_ = false;
  SetType(TransferMode == TMFtpTransferType::BinaryTransfer ? "I" : "A",
          &TMFtp::UploadTypeSet);
}

// A refused TYPE (which would send the file in the wrong representation) never comes here.
void TMFtp::UploadTypeSet() {
  if (DoingCancel) {
    operationOk_ = false;
    SkipTransfer();
    return;
  }
  RemoteSize = 0;
  // SIZE is asked also where REST is not known to work: an existing remote file must reach
  // the question, or an answer "Append" would overwrite it.
  if (SizeSupported) {
    SendLine("SIZE " + RemoteFile, {"SIZE", &TMFtp::UploadSizeStep});
  } else {
    UploadDecide(false);
  }
}

void TMFtp::UploadSizeStep(const std::string& reply) {
  if (First(reply) == '2') {
    const std::optional<std::uint64_t> size =
        SizeValue(reply.size() > 4 ? std::string_view(reply).substr(4) : std::string_view());
    RemoteSize = size && *size <= static_cast<std::uint64_t>(INT64_MAX)
                     ? static_cast<std::int64_t>(*size)
                     : 0;
    if (RemoteSize != 0) {
      UploadDecide(true);
      return;
    }
  } else if (reply.rfind("50", 0) == 0) {
    SizeSupported = false;
    UploadDecide(false);
    return;
  }
  UploadStor(false);  // no such remote file, or an empty one: nothing to ask
}

// The remote file exists (sizeKnown) or may exist (the server has no SIZE).
void TMFtp::UploadDecide(bool sizeKnown) {
  const std::string answer = AskNeed(TMFtpInfoNeeded::needResumeMode, "");
  if (answer == "Resume") {
    const std::int64_t local = localFile_.Size();
    if (!canResume_ || !sizeKnown) {
      // Continuing needs REST and the remote size; the whole file still gives the source.
      Info(FtpInfo::infoCannotResume,
           canResume_ ? "Resume method is unknown. The file will be overwritten" : "");
      UploadStor(false);
    } else if (RemoteSize == local) {
      Info(FtpInfo::infoNothingToDo);
      SkipTransfer();
    } else if (RemoteSize > local) {
      // The remote file is longer than the source: continuing it cannot give the source.
      Info(FtpInfo::infoCannotResume, "Resume method is unknown. The file will be overwritten");
      UploadStor(false);
    } else {
      UploadStor(true);
    }
  } else if (answer == "Append") {
    appendMode_ = true;
    UploadStor(false);
  } else if (answer == "Overwrite" || answer.empty()) {
    UploadStor(false);
  } else {
    SkipTransfer();
  }
}

void TMFtp::UploadStor(bool resume) {
  RestartOffset = resume ? RemoteSize : 0;
  uploadPosition_ = RestartOffset;
  OpenDataConnection(&TMFtp::StorDataReady);
}

void TMFtp::StorDataReady() {
  BindData(TDataUse::Upload);
  dataCommand_ = (appendMode_ ? "APPE " : "STOR ") + RemoteFile;
  if (RestartOffset > 0) {
    SendLine("REST " + std::to_string(RestartOffset), {"REST", &TMFtp::StorRestStep});
  } else {
    SendDataCommand({"STOR", &TMFtp::StorStep});
  }
}

void TMFtp::StorRestStep(const std::string& reply) {
  if (First(reply) != '3') {
    RefuseTransfer(FtpError::errResume, "Failed to resume upload of file");
    return;
  }
  SendDataCommand({"STOR", &TMFtp::StorStep});
}

void TMFtp::StorStep(const std::string& reply) {
  TransferCommandReply(reply, {"STOR", &TMFtp::StorStep});
}

// Sends from the file until the socket would block; the next ready-to-send notice goes on.
void TMFtp::UploadSend() {
  if (dataUse_ != TDataUse::Upload || !data_.Open() || !dataCommandSent_ || dataClosed_) return;
  if (uploadDrain_.Interval() > 0 && !aborting_) return;  // all sent already
  if (aborting_) {
    operationOk_ = false;
    UploadEnd();
    return;
  }
  char* const buffer = buffer_.data();
  while (uploadPosition_ < UploadSize) {
    const auto chunk =
        static_cast<std::size_t>(std::min<std::int64_t>(kDataBuffer, UploadSize - uploadPosition_));
    const support::Result<std::size_t> read = localFile_.ReadAt(buffer, chunk, uploadPosition_);
    if (!read || read.Value() == 0) {
      // Unreadable, or shorter than when the upload began: the remote copy would be wrong.
      Error(FtpError::errLocalRead,
            read ? "Local file changed during upload: " + TheFile : read.Error().Message,
            read ? 0 : read.Error().Code);
      UploadEnd();
      return;
    }
    const support::Result<int> result = data_.Send(buffer, static_cast<int>(read.Value()));
    if (!result) {
      if (!aborting_) DataSocketFailed(SocketCode(result));
      return;
    }
    const int sent = result.Value();
    if (sent <= 0) break;  // would block: the next ready-to-send notice goes on
    uploadPosition_ += sent;
    BytesTransferred += sent;
    DataProgress();
  }
  Info(FtpInfo::infoProgress);
  // A handler of the progress may have cancelled, which ended the data connection already.
  if (dataClosed_ || !data_.Open()) return;
  if (uploadPosition_ >= UploadSize) UploadEnd();
}

// Everything was handed to the socket. The kernel may still hold megabytes of it on a slow
// link, and the server's final reply comes only once they arrived: while they drain, the
// deadlines start over.
void TMFtp::UploadEnd() {
  const int unsent = aborting_ || !operationOk_ ? 0 : data_.UnsentBytes();
  if (unsent < kWatchedDrain) {
    FinishUploadData();
    return;
  }
  data_.ShutdownSend();
  unsentBefore_ = unsent;
  uploadDrain_.SetInterval(kDrainTickMs);
}

void TMFtp::UploadDrainTick() {
  const int unsent = data_.Connected() ? data_.UnsentBytes() : 0;
  if (unsent < unsentBefore_) DataProgress();
  unsentBefore_ = unsent;
  if (unsent == 0 || replyDone_) FinishUploadData();
}

// Our end of the data connection: closing it tells the server the file is complete.
void TMFtp::FinishUploadData() {
  CloseDataQuietly();
  localFile_.Abandon();  // the source: only closed
  data_.StopDeadline();
  Info(FtpInfo::infoTransferEnd);
  dataClosed_ = true;
  RestartReplyDeadline();
  if (aborting_) return;
  TransferPartDone();
}

}  // namespace engine
