// TDownloadOp: RETR into a temporary file renamed over the target when confirmed, or
// continuing the existing file (resume, append).
#include "engine/ops/download_op.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/file_info.h"
#include "engine/ftp_paths.h"
#include "engine/ftp_reply.h"

namespace engine {

namespace {

constexpr const char* kTextNoRemoteName = "No remote file name";
constexpr const char* kTextNoLocalName = "No local file name";
constexpr const char* kTextResumeUnknown =
    "Resume method is unknown. The file will be overwritten";
constexpr const char* kTextResumeAscii =
    "Resume needs binary mode. The file will be overwritten";

std::int64_t LocalSize(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace

void TDownloadOp::LocalOpenFailed(const support::TError& error) {
  Refuse(FtpError::errLocalOpen, error.Message.c_str(), error.Code);
}

void TDownloadOp::Start() {
  const std::string& remote = ftp_.RemoteFile;
  const std::string& local = ftp_.TheFile;
  if (remote.empty()) {
    Refuse(FtpError::errNoRemoteName, kTextNoRemoteName);
    return;
  }
  if (HasLineBreak(remote)) {
    Refuse(FtpError::errCommand, kTextBadArgument);
    return;
  }
  if (local.empty()) {
    Refuse(FtpError::errLocalOpen, kTextNoLocalName);
    return;
  }
  const support::Status checked = localFile_.CheckTarget(local, targetExists_);
  if (!checked) {
    LocalOpenFailed(checked.Error());
    return;
  }
  // A new file is created now, so a folder we cannot write to fails before any traffic.
  if (!targetExists_) {
    const support::Status created = localFile_.BeginReplace(local);
    if (!created) {
      LocalOpenFailed(created.Error());
      return;
    }
  }
  ascii_ = ftp_.TransferMode != TMFtpTransferType::BinaryTransfer;
  Begin(ascii_ ? "A" : "I");
}

void TDownloadOp::TypeSet() {
  if (!targetExists_) {
    OpenData();
    return;
  }
  if (ftp_.DoingCancel) {
    // The host is cancelling: nothing is transferred, and that is no success.
    SetFailed();
    Skip();
    return;
  }
  ftp_.RemoteSize = 0;
  const std::string answer = AskNeed(TMFtpInfoNeeded::needResumeMode, "");
  // Resume is tried even where the login's REST probe was refused: some servers (pyftpdlib)
  // refuse REST only while the type is ASCII, as it is at the login. REST's own reply decides.
  if (answer == "Resume") {
    if (ascii_) {
      Info(FtpInfo::infoCannotResume, kTextResumeAscii);
      Plain();
    } else if (ftp_.SizeSupported) {
      SendOwn("SIZE " + ftp_.RemoteFile, "SIZE");
    } else {
      WithoutSize();
    }
  } else if (answer == "Append") {
    Continue(false);
  } else if (answer == "Overwrite" || answer.empty()) {
    Plain();
  } else {
    Skip();
  }
}

// SIZE's reply.
void TDownloadOp::OwnReply(const std::string& reply) {
  const std::int64_t local = LocalSize(ftp_.TheFile);
  if (First(reply) == '2') {
    const std::optional<std::uint64_t> size =
        SizeValue(reply.size() > 4 ? std::string_view(reply).substr(4) : std::string_view());
    if (!size || *size > static_cast<std::uint64_t>(INT64_MAX)) {
      Plain();
      return;
    }
    ftp_.RemoteSize = static_cast<std::int64_t>(*size);
    remoteSize_ = ftp_.RemoteSize;
    if (local != 0 && ftp_.RemoteSize == local) {
      Info(FtpInfo::infoNothingToDo);
      Skip();
    } else if (local != 0 && ftp_.RemoteSize > local) {
      Continue(true);
    } else {
      Info(FtpInfo::infoCannotResume, kTextResumeUnknown);
      Plain();
    }
    return;
  }
  if (reply.rfind("50", 0) == 0) {
    ftp_.SizeSupported = false;
    WithoutSize();
    return;
  }
  Plain();
}

// Without the server's size the local file cannot be judged complete: REST at its end lets
// the server send what is missing (nothing, when it is complete).
void TDownloadOp::WithoutSize() {
  if (LocalSize(ftp_.TheFile) != 0) {
    Continue(true);
  } else {
    Plain();
  }
}

void TDownloadOp::Plain() {
  if (ReplaceTarget()) OpenData();
}

// The whole file from its start, into a temporary file beside the target; false when it
// cannot be made (reported).
bool TDownloadOp::ReplaceTarget() {
  restartAt_ = ftp_.RestartOffset = 0;
  const support::Status created = localFile_.BeginReplace(ftp_.TheFile);
  if (!created) LocalOpenFailed(created.Error());
  return created.Ok();
}

// Resume (REST at the local size) or append (the whole remote file after the local one).
void TDownloadOp::Continue(bool resume) {
  const support::Status opened = localFile_.BeginContinue(ftp_.TheFile);
  if (!opened) {
    LocalOpenFailed(opened.Error());
    return;
  }
  restartAt_ = ftp_.RestartOffset = resume ? localFile_.Size() : 0;
  OpenData();
}

// REST refused: the whole file, written beside the target as for an overwrite, so the partial
// file stays until the complete one replaces it.
void TDownloadOp::RestRefused() {
  Info(FtpInfo::infoCannotResume, kTextResumeUnknown);
  localFile_.Abandon();
  if (ReplaceTarget()) SendCommand();
}

// «150 Opening BINARY mode data connection for f (1234 bytes)»
void TDownloadOp::Preliminary(const std::string& reply) {
  const size_t open = reply.find('(');
  const size_t blank = open == std::string::npos ? open : reply.find(' ', open);
  if (blank == std::string::npos) return;
  const std::string size = reply.substr(open + 1, blank - open - 1);
  Info(FtpInfo::infoTransferSize, size);
  const std::optional<std::uint64_t> value = SizeValue(size);
  if (value && *value <= static_cast<std::uint64_t>(INT64_MAX)) {
    announced_ = static_cast<std::int64_t>(*value);
  }
}

// Received bytes are written before the progress is told.
void TDownloadOp::Received(const char* bytes, std::size_t count) {
  if (ascii_) {
    lineEnds_.Convert(bytes, count, text_);
    WriteLocal(text_.data(), text_.size());
  } else {
    WriteLocal(bytes, count);
  }
  Info(FtpInfo::infoProgress);
}

// A CR that ended the last chunk had no LF after it.
void TDownloadOp::Drained() {
  if (!ascii_) return;
  lineEnds_.Finish(text_);
  WriteLocal(text_.data(), text_.size());
}

void TDownloadOp::WriteLocal(const char* bytes, std::size_t count) {
  if (!localFile_.IsOpen() || count == 0) return;
  const support::Status written = localFile_.Write(bytes, count);
  if (!written) {
    // The transfer is drained to its end, but the target stays as it was.
    localFile_.Abandon();
    Error(FtpError::errLocalWrite, written.Error().Message, written.Error().Code);
  }
}

// Fewer bytes than the server told, though it confirmed the transfer: the target stays as it
// was. Only in binary: in ASCII the line ends change the count. After REST the 1xx's figure
// differs between servers (the whole file or what is left), so only SIZE counts then.
bool TDownloadOp::Short() {
  if (ascii_) return false;
  const std::optional<std::int64_t> expected =
      restartAt_ == 0 && announced_ ? announced_ : remoteSize_;
  const std::int64_t received = restartAt_ + ftp_.BytesTransferred;
  if (!expected || received >= *expected) return false;
  localFile_.Abandon();
  Error(FtpError::errDataConnection, "Transfer incomplete: received " + std::to_string(received) +
                                         " of " + std::to_string(*expected) + " bytes");
  return true;
}

// The download becomes the target's only now.
void TDownloadOp::Complete() {
  if (!Ok() || !localFile_.IsOpen() || Short()) return;
  const support::Status committed = localFile_.Commit(ftp_.SyncDownloads);
  if (!committed) {
    Error(FtpError::errLocalWrite, committed.Error().Message, committed.Error().Code);
  }
}

}  // namespace engine
