// TUploadOp: SIZE and the resume question, then STOR, APPE or REST and STOR, sending from
// the local file as fast as the socket takes it.
#include "engine/ops/upload_op.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/ftp_paths.h"
#include "engine/ftp_reply.h"
#include "engine/socket_errors.h"

namespace engine {

namespace {

// Below this, what the kernel still holds drains within any sensible time-out, and watching
// it would only delay small files.
constexpr int kWatchedDrain = 256 * 1024;
constexpr int kDrainTickMs = 100;
constexpr const char* kTextResumeUnknown =
    "Resume method is unknown. The file will be overwritten";
constexpr const char* kTextResumeAscii =
    "Resume needs binary mode. The file will be overwritten";

}  // namespace

TUploadOp::TUploadOp(TMFtp& ftp)
    : TRawTransfer(ftp),
      drain_(
          ftp.Loop(), 0,
          [this] {
            const std::shared_ptr<TFtpOp> keep = shared_from_this();
            DrainTick();
          },
          support::EventClass::Engine) {}

void TUploadOp::Start() {
  if (ftp_.RemoteFile.empty()) {
    Refuse(FtpError::errNoRemoteName, "No remote file name");
    return;
  }
  if (HasLineBreak(ftp_.RemoteFile)) {
    Refuse(FtpError::errCommand, kTextBadArgument);
    return;
  }
  if (ftp_.TheFile.empty()) {
    Refuse(FtpError::errLocalOpen, "No local file name");
    return;
  }
  // Read access is all an upload needs: a read-only file is sent like any other.
  const support::Status opened = localFile_.OpenSource(ftp_.TheFile);
  if (!opened) {
    Refuse(FtpError::errLocalOpen, opened.Error().Message.c_str(), opened.Error().Code);
    return;
  }
  ascii_ = ftp_.TransferMode != TMFtpTransferType::BinaryTransfer;
  Begin(ascii_ ? "A" : "I");
}

// A refused TYPE (which would send the file in the wrong representation) never comes here.
void TUploadOp::TypeSet() {
  if (ftp_.DoingCancel) {
    SetFailed();
    Skip();
    return;
  }
  ftp_.RemoteSize = 0;
  // SIZE is asked also where REST is not known to work: an existing remote file must reach
  // the question, or an answer "Append" would overwrite it.
  if (ftp_.SizeSupported) {
    SendOwn("SIZE " + ftp_.RemoteFile, "SIZE");
  } else {
    Decide(false);
  }
}

void TUploadOp::OwnReply(const std::string& reply) {
  if (First(reply) == '2') {
    const std::optional<std::uint64_t> size =
        SizeValue(reply.size() > 4 ? std::string_view(reply).substr(4) : std::string_view());
    ftp_.RemoteSize = size && *size <= static_cast<std::uint64_t>(INT64_MAX)
                          ? static_cast<std::int64_t>(*size)
                          : 0;
    if (ftp_.RemoteSize != 0) {
      Decide(true);
      return;
    }
  } else if (reply.rfind("50", 0) == 0) {
    ftp_.SizeSupported = false;
    Decide(false);
    return;
  }
  Stor(false);  // no such remote file, or an empty one: nothing to ask
}

// The remote file exists (sizeKnown) or may exist (the server has no SIZE).
void TUploadOp::Decide(bool sizeKnown) {
  const std::string answer = AskNeed(TMFtpInfoNeeded::needResumeMode, "");
  // Tried also where the login's REST probe was refused (see TDownloadOp::TypeSet): REST's
  // own reply decides.
  if (answer == "Resume") {
    const std::int64_t local = localFile_.Size();
    if (!sizeKnown || ascii_) {
      // Continuing needs the remote size and binary offsets; the whole file still gives the
      // source.
      Info(FtpInfo::infoCannotResume, ascii_ ? kTextResumeAscii : kTextResumeUnknown);
      Stor(false);
    } else if (ftp_.RemoteSize == local) {
      Info(FtpInfo::infoNothingToDo);
      Skip();
    } else if (ftp_.RemoteSize > local) {
      // The remote file is longer than the source: continuing it cannot give the source.
      Info(FtpInfo::infoCannotResume, kTextResumeUnknown);
      Stor(false);
    } else {
      Stor(true);
    }
  } else if (answer == "Append") {
    append_ = true;
    Stor(false);
  } else if (answer == "Overwrite" || answer.empty()) {
    Stor(false);
  } else {
    Skip();
  }
}

void TUploadOp::Stor(bool resume) {
  restartAt_ = ftp_.RestartOffset = resume ? ftp_.RemoteSize : 0;
  position_ = restartAt_;
  pendingAt_ = pendingEnd_ = 0;
  OpenData();
}

// REST refused: the whole file replaces the partial remote copy.
void TUploadOp::RestRefused() {
  Info(FtpInfo::infoCannotResume, kTextResumeUnknown);
  restartAt_ = ftp_.RestartOffset = 0;
  position_ = 0;
  pendingAt_ = pendingEnd_ = 0;
  SendCommand();
}

// The server is ready for the data; the connection may be open already (passive).
void TUploadOp::Preliminary(const std::string&) {
  goAhead_ = true;
  if (data_.Open()) Writable();
}

void TUploadOp::Opened() {
  ftp_.UploadSize = localFile_.Size();
  Info(FtpInfo::infoTransferSize, std::to_string(ftp_.UploadSize));
  if (goAhead_) Writable();
}

// The server confirmed the upload: what the kernel still held has arrived.
void TUploadOp::FinalReply() {
  if (!goAhead_) {
    // A 2xx with no 1xx before it breaks the protocol; the data is sent all the same, and
    // the upload ends when it is out.
    goAhead_ = true;
    if (data_.Open()) Writable();
    return;
  }
  if (drain_.Interval() > 0) {
    FinishData();
    return;
  }
  PartDone();
}

void TUploadOp::CloseData() {
  drain_.SetInterval(0);
  data_.Close();
}

// Sends from the file until the socket would block or the bandwidth limit asks for a pause;
// the next ready-to-send notice or the pause's end goes on.
void TUploadOp::Writable() {
  if (!data_.Open() || !commandSent_ || dataClosed_) return;
  if (drain_.Interval() > 0 && !aborting_) return;  // all sent already
  if (aborting_) {
    SetFailed();
    End();
    return;
  }
  if (!goAhead_) return;
  const std::int64_t size = ftp_.UploadSize;
  while (pendingAt_ < pendingEnd_ || position_ < size) {
    if (Pausing()) break;
    if (pendingAt_ == pendingEnd_ && !ReadChunk()) {
      End();
      return;
    }
    const std::size_t step = pacer_.StepBytes(pendingEnd_ - pendingAt_);
    const support::Result<int> result = data_.Send(pending_ + pendingAt_, static_cast<int>(step));
    if (!result) {
      if (!aborting_) DataSocketFailed(SocketCode(result));
      return;
    }
    const int sent = result.Value();
    if (sent <= 0) break;  // would block: the next ready-to-send notice goes on
    pendingAt_ += static_cast<std::size_t>(sent);
    ftp_.BytesTransferred += sent;  // on the wire: in ASCII more than the file's bytes
    DataProgress();
  }
  Info(FtpInfo::infoProgress);
  // A handler of the progress may have cancelled, which ended the data connection already.
  if (dataClosed_ || !data_.Open()) return;
  if (pendingAt_ == pendingEnd_ && position_ >= size) End();
}

// The next chunk of the file, as it is or with CR LF line ends; false when it could not be
// read (reported).
bool TUploadOp::ReadChunk() {
  const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(
      static_cast<std::int64_t>(kDataBuffer), ftp_.UploadSize - position_));
  const support::Result<std::size_t> read = localFile_.ReadAt(buffer_.get(), chunk, position_);
  if (!read || read.Value() == 0) {
    // Unreadable, or shorter than when the upload began: the remote copy would be wrong.
    Error(FtpError::errLocalRead,
          read ? "Local file changed during upload: " + ftp_.TheFile : read.Error().Message,
          read ? 0 : read.Error().Code);
    return false;
  }
  position_ += static_cast<std::int64_t>(read.Value());
  pendingAt_ = 0;
  if (ascii_) {
    lineEnds_.Convert(buffer_.get(), read.Value(), text_);
    pending_ = text_.data();
    pendingEnd_ = text_.size();
  } else {
    pending_ = buffer_.get();
    pendingEnd_ = read.Value();
  }
  return true;
}

// Everything was handed to the socket. The kernel may still hold megabytes of it on a slow
// link, and the server's final reply comes only once they arrived: while they drain, the
// deadlines start over.
void TUploadOp::End() {
  // Over TLS the close_notify tells the server the file is whole (an abort or a failure
  // closes without it); a socket that cannot take it yet calls Writable, and so End, again.
  const bool orderly = !aborting_ && Ok();
  if (orderly && !data_.SendCloseNotify()) return;
  const int unsent = orderly ? data_.UnsentBytes() : 0;
  // Over TLS the connection stays open until the server closes it or confirms the upload:
  // the session ticket it sent on it is read meanwhile, and a server whose tickets are good
  // for one use (vsftpd, proftpd) accepts the next data connection only with that one.
  awaitServer_ = orderly && data_.Tls();
  if (unsent < kWatchedDrain && !awaitServer_) {
    FinishData();
    return;
  }
  data_.ShutdownSend();
  unsentBefore_ = unsent;
  drain_.SetInterval(kDrainTickMs);
}

void TUploadOp::DrainTick() {
  const int unsent = data_.Connected() ? data_.UnsentBytes() : 0;
  if (unsent < unsentBefore_) DataProgress();
  unsentBefore_ = unsent;
  if ((unsent == 0 && !awaitServer_) || replyDone_) FinishData();
}

// Our end of the data connection: closing it tells the server the file is complete.
void TUploadOp::FinishData() {
  CloseData();
  localFile_.Abandon();  // the source: only closed
  DataDone();
}

}  // namespace engine
