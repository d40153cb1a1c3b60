// TMFtp: downloads (operation 10). A new or overwritten target is written to a temporary
// file beside it and renamed over it only after the data connection was drained to its end
// and the server confirmed the transfer; resume (REST) and append continue the existing
// file. The resume question decides what happens to an existing local file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/ftp.h"
#include "engine/ftp_reply.h"
#include "engine/ftp_paths.h"

namespace engine {

namespace {

constexpr const char* kTextNoRemoteName = "No remote file name";
constexpr const char* kTextNoLocalName = "No local file name";
constexpr const char* kTextResumeUnknown =
    "Resume method is unknown. The file will be overwritten";

}  // namespace

TFtpOutcome TMFtp::Download(std::string_view remoteFile, std::string_view localFile) {
  {
    const TCallScope call(*this);
    StartDownload(remoteFile, localFile);
  }
  WaitWhileBusy();
  return outcome_;
}

void TMFtp::LocalOpenFailed(const support::TError& error) {
  RefuseTransfer(FtpError::errLocalOpen, error.Message.c_str(), error.Code);
}

void TMFtp::StartDownload(std::string_view remoteFile, std::string_view localFile) {
  CurrentFile = std::string(localFile);
  if (!StartOperation(TFtpOperation::Download)) return;
  RemoteFile = std::string(remoteFile);
  TheFile = std::string(localFile);
  RestartOffset = 0;
  RemoteSize = 0;
  BytesTransferred = 0;
  dataUse_ = TDataUse::Download;
  if (RemoteFile.empty()) {
    RefuseTransfer(FtpError::errNoRemoteName, kTextNoRemoteName);
    return;
  }
  if (HasLineBreak(RemoteFile)) {
    RefuseTransfer(FtpError::errCommand, kTextBadArgument);
    return;
  }
  if (TheFile.empty()) {
    RefuseTransfer(FtpError::errLocalOpen, kTextNoLocalName);
    return;
  }
  const support::Status checked = localFile_.CheckTarget(TheFile, targetExists_);
  if (!checked) {
    LocalOpenFailed(checked.Error());
    return;
  }
  // A new file is created now, so a folder we cannot write to fails before any traffic.
  if (!targetExists_) {
    const support::Status created = localFile_.BeginReplace(TheFile);
    if (!created) {
      LocalOpenFailed(created.Error());
      return;
    }
  }
  dataClosed_ = false;
  replyDone_ = false;
  SetType(TransferMode == TMFtpTransferType::BinaryTransfer ? "I" : "A",
          &TMFtp::DownloadDecide);
}

void TMFtp::DownloadDecide() {
  if (!targetExists_) {
    OpenDataConnection(&TMFtp::RetrDataReady);
    return;
  }
  if (DoingCancel) {
    // The host is cancelling: nothing is transferred, and that is no success.
    operationOk_ = false;
    SkipTransfer();
    return;
  }
  RemoteSize = 0;
  const std::string answer = AskNeed(TMFtpInfoNeeded::needResumeMode, "");
  if (answer == "Resume") {
    if (!canResume_) {
      Info(FtpInfo::infoCannotResume);
      SkipTransfer();
    } else if (SizeSupported) {
      SendLine("SIZE " + RemoteFile, {"SIZE", &TMFtp::DownloadSizeStep});
    } else {
      DownloadWithoutSize();
    }
  } else if (answer == "Append") {
    DownloadContinue(false);
  } else if (answer == "Overwrite" || answer.empty()) {
    DownloadPlain();
  } else {
    SkipTransfer();
  }
}

void TMFtp::DownloadSizeStep(const std::string& reply) {
  std::error_code ec;
  const auto localSize = static_cast<std::int64_t>(std::filesystem::file_size(TheFile, ec));
  const std::int64_t local = ec ? 0 : localSize;
  if (First(reply) == '2') {
    const std::optional<std::uint64_t> size =
        SizeValue(reply.size() > 4 ? std::string_view(reply).substr(4) : std::string_view());
    if (!size || *size > static_cast<std::uint64_t>(INT64_MAX)) {
      DownloadPlain();
      return;
    }
    RemoteSize = static_cast<std::int64_t>(*size);
    if (local != 0 && RemoteSize == local) {
      Info(FtpInfo::infoNothingToDo);
      SkipTransfer();
    } else if (local != 0 && RemoteSize > local) {
      DownloadContinue(true);
    } else {
      Info(FtpInfo::infoCannotResume, kTextResumeUnknown);
      DownloadPlain();
    }
    return;
  }
  if (reply.rfind("50", 0) == 0) {
    SizeSupported = false;
    DownloadWithoutSize();
    return;
  }
  DownloadPlain();
}

// Without the server's size the local file cannot be judged complete: REST at its end lets
// the server send what is missing (nothing, when it is complete).
void TMFtp::DownloadWithoutSize() {
  std::error_code ec;
  const auto localSize = std::filesystem::file_size(TheFile, ec);
  if (!ec && localSize != 0) {
    DownloadContinue(true);
  } else {
    DownloadPlain();
  }
}

void TMFtp::DownloadPlain() {
  RestartOffset = 0;
  const support::Status created = localFile_.BeginReplace(TheFile);
  if (!created) {
    LocalOpenFailed(created.Error());
    return;
  }
  OpenDataConnection(&TMFtp::RetrDataReady);
}

// Resume (REST at the local size) or append (the whole remote file after the local one).
void TMFtp::DownloadContinue(bool resume) {
  const support::Status opened = localFile_.BeginContinue(TheFile);
  if (!opened) {
    LocalOpenFailed(opened.Error());
    return;
  }
  RestartOffset = resume ? localFile_.Size() : 0;
  OpenDataConnection(&TMFtp::RetrDataReady);
}

void TMFtp::RetrDataReady() {
  BindData(TDataUse::Download);
  dataCommand_ = "RETR " + RemoteFile;
  if (RestartOffset > 0) {
    SendLine("REST " + std::to_string(RestartOffset), {"REST", &TMFtp::RetrRestStep});
  } else {
    SendDataCommand({"RETR", &TMFtp::RetrStep});
  }
}

void TMFtp::RetrRestStep(const std::string& reply) {
  if (First(reply) != '3') {
    RefuseTransfer(FtpError::errResume, "Failed to resume download of file");
    return;
  }
  SendDataCommand({"RETR", &TMFtp::RetrStep});
}

void TMFtp::RetrStep(const std::string& reply) {
  if (First(reply) == '1') {
    // «150 Opening BINARY mode data connection for f (1234 bytes)»
    const size_t open = reply.find('(');
    const size_t blank = open == std::string::npos ? open : reply.find(' ', open);
    if (blank != std::string::npos)
      Info(FtpInfo::infoTransferSize, reply.substr(open + 1, blank - open - 1));
  }
  TransferCommandReply(reply, {"RETR", &TMFtp::RetrStep});
}

// Received bytes are written before the progress is told.
void TMFtp::ReceiveDownload(const char* bytes, std::size_t count) {
  if (localFile_.IsOpen()) {
    const support::Status written = localFile_.Write(bytes, count);
    if (!written) {
      // The transfer is drained to its end, but the target stays as it was.
      localFile_.Abandon();
      Error(FtpError::errLocalWrite, written.Error().Message, written.Error().Code);
    }
  }
  Info(FtpInfo::infoProgress);
}

}  // namespace engine
