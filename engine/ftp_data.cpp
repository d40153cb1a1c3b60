// TMFtp: what every transfer and listing shares: TYPE through LastType, the data connection
// by PORT (a listener that takes only the server's address) or PASV (the address in the reply
// is ignored: the data connection goes to the control connection's peer), the deadline that
// ends a transfer without progress, the finish once both the data connection closed and the
// final reply arrived, and the abort.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ftp.h"
#include "engine/ftp_reply.h"
#include "engine/listing_parser.h"
#include "engine/socket_errors.h"
#include "support/text.h"

namespace engine {

namespace {

// The data port of a 227 reply: the fifth and sixth of the six numbers between "(" and ")".
// The four address numbers must be there but are not used.
bool PasvPort(const std::string& reply, std::uint16_t& port) {
  const size_t open = reply.find('(');
  if (open == std::string::npos) return false;
  const size_t close = reply.find(')', open);
  if (close == std::string::npos) return false;
  std::vector<std::string> parts(1);
  for (char c : reply.substr(open + 1, close - open - 1)) {
    if (c == ',') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  if (parts.size() != 6) return false;
  int numbers[6] = {};
  for (size_t i = 0; i < 6; ++i) {
    const std::string part = support::Trim(parts[i]);
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    numbers[i] = std::stoi(part);
    if (numbers[i] > 255) return false;
  }
  port = static_cast<std::uint16_t>(numbers[4] * 256 + numbers[5]);
  return port != 0;
}

}  // namespace

void TMFtp::SetType(const std::string& type, TContinuation next) {
  if (type == LastType) {
    (this->*next)();
    return;
  }
  LastType = type;
  afterType_ = next;
  SendLine("TYPE " + type, {"TYPE", &TMFtp::TypeStep});
}

void TMFtp::TypeStep(const std::string& reply) {
  if (TypeAccepted(reply)) (this->*afterType_)();
}

bool TMFtp::TypeAccepted(const std::string& reply) {
  if (First(reply) == '2') return true;
  LastType.clear();  // the server's type is not known any more
  RefuseTransfer(FtpError::errCommand, reply.c_str());
  return false;
}

// Ends the operation after a refusal: the data sockets and the local file are dropped.
void TMFtp::RefuseTransfer(FtpError error, const char* text, int systemError) {
  CloseDataQuietly();
  DropTransfer();
  Error(error, text, systemError);
  Finish();
}

// A transfer that the answer to the resume question (or "Nothing to do") leaves out: only
// the ready event.
void TMFtp::SkipTransfer() {
  CloseDataQuietly();
  DropTransfer();
  pending_ = TFtpOperation::None;
  Finish();
}

void TMFtp::DropTransfer() {
  localFile_.Abandon();
  data_.StopDeadline();
  aborting_ = false;
  abortRepliesDue_ = 0;
  listingParser_.reset();
}

void TMFtp::CloseDataQuietly() {
  uploadDrain_.SetInterval(0);
  data_.Close();
}

void TMFtp::OpenDataConnection(TContinuation next) {
  CloseDataQuietly();
  afterData_ = next;
  dataClosed_ = false;
  replyDone_ = false;
  dataCommandSent_ = false;
  // Bound before PORT leaves: some servers (pyftpdlib) connect as soon as they read PORT,
  // before they reply, and a connection offer is told only once.
  BindData(dataUse_);
  if (Passive) {
    SendLine("PASV", {"PASV", &TMFtp::PasvStep});
    return;
  }
  // The listener takes the control connection's local address, so the server can reach it
  // the way it reached us.
  const std::string address = control_.GetLocalAddress();
  const support::Result<std::uint16_t> listening =
      data_.Listen(address, control_.GetRemoteAddress());
  if (!listening) {
    const TSocketFailure failure = FailureFromWinSock(SocketCode(listening), false);
    RefuseTransfer(FtpError::errDataConnection,
                   failure.Text.empty() ? "Cannot open a data port" : failure.Text.c_str(),
                   SocketCode(listening));
    return;
  }
  const std::uint16_t port = listening.Value();
  std::string argument = address;
  std::replace(argument.begin(), argument.end(), '.', ',');
  argument.append(",").append(std::to_string(port / 256));
  argument.append(",").append(std::to_string(port % 256));
  SendLine("PORT " + argument, {"PORT", &TMFtp::PortStep});
}

void TMFtp::PortStep(const std::string& reply) {
  if (DataCommandAccepted(reply)) (this->*afterData_)();
}

void TMFtp::PasvStep(const std::string& reply) {
  std::uint16_t port = 0;
  if (First(reply) != '2' || afterData_ == nullptr || !PasvPort(reply, port)) {
    RefuseTransfer(FtpError::errCommand, reply.c_str());
    return;
  }
  const support::Status connecting = data_.Connect(control_.GetRemoteAddress(), port, TimeOut);
  if (!connecting) {
    DataSocketFailed(SocketCode(connecting));
    return;
  }
  (this->*afterData_)();
}

bool TMFtp::DataCommandAccepted(const std::string& reply) {
  if (First(reply) == '2') return true;
  RefuseTransfer(FtpError::errCommand, reply.c_str());
  return false;
}

// The replies to RETR, STOR, APPE and LIST: a preliminary 1xx keeps `self` waiting for the
// final one, 2xx ends the command's part of the transfer, anything else refuses it.
void TMFtp::TransferCommandReply(const std::string& reply, TStep self) {
  switch (First(reply)) {
    case '1':
      SetStep(self);
      return;
    case '2':
      replyDone_ = true;
      // The server confirmed the upload: what the kernel still held has arrived.
      if (uploadDrain_.Interval() > 0) {
        FinishUploadData();
        return;
      }
      TransferPartDone();
      return;
    default:
      RefuseTransfer(FtpError::errRefusedFile, kTextAccessDenied);
      return;
  }
}

// Who hears the data connection, and its deadline (restarted before the transfer command).
void TMFtp::BindData(TDataUse use) {
  dataUse_ = use;
  data_.SetHandlers({
      .Opened = [this] { DataOpened(); },
      .Readable = [this] { DataReadable(); },
      .ReadyToSend = use == TDataUse::Upload ? std::function<void()>([this] { UploadSend(); })
                                             : std::function<void()>(),
      .Ended = [this] { DataEnded(); },
      .Failed = [this](std::uint16_t code) { DataFailed(code); },
      .Stalled = [this] { DataDeadlinePassed(); },
      .Refused =
          [this](const std::string& peer) {
            Info(FtpInfo::infoStatus, "Refused a data connection from " + peer);
          },
  });
  if (buffer_.empty()) buffer_.resize(kDataBuffer);
  DataProgress();
}

void TMFtp::SendDataCommand(TStep step) {
  if (!SendLine(dataCommand_, step)) return;
  dataCommandSent_ = true;
  // The connection may be open already (passive): the upload starts now.
  if (dataUse_ == TDataUse::Upload && data_.Open()) UploadSend();
}

// A failure while aborting is the end the abort expects: a connection that was open has ended.
void TMFtp::DataFailed(std::uint16_t code) {
  if (!aborting_) {
    DataSocketFailed(code);
  } else if (data_.Open()) {
    DataEnded();
  }
}

void TMFtp::DataOpened() {
  BytesTransferred = 0;
  partialLine_.clear();
  DataProgress();
  if (dataUse_ == TDataUse::Upload) {
    UploadSize = localFile_.Size();
    Info(FtpInfo::infoTransferSize, std::to_string(UploadSize));
    if (dataCommandSent_) UploadSend();
  }
}

void TMFtp::DataReadable() {
  char* const buffer = buffer_.data();
  const support::Result<int> received = data_.Receive(buffer, static_cast<int>(buffer_.size()));
  // A failure or the end comes next as the connection's close notice.
  if (!received || received.Value() <= 0) return;
  const int n = received.Value();
  BytesTransferred += n;
  DataProgress();
  switch (dataUse_) {
    case TDataUse::Download:
      ReceiveDownload(buffer, static_cast<std::size_t>(n));
      return;
    case TDataUse::List:
    case TDataUse::KeepAliveList:
      ReceiveListing(buffer, static_cast<std::size_t>(n));
      return;
    case TDataUse::Upload:
      return;  // a server has nothing to say on an upload's data connection
  }
}

// The server closed the data connection (uploads close it themselves, UploadEnd).
void TMFtp::DataEnded() {
  CloseDataQuietly();
  data_.StopDeadline();
  if (dataUse_ == TDataUse::List || dataUse_ == TDataUse::KeepAliveList) {
    // A last line without its line end is still a line.
    if (!partialLine_.empty()) ListingLine(std::exchange(partialLine_, {}));
    Info(FtpInfo::infoListingEnd);
  }
  Info(FtpInfo::infoTransferEnd);
  dataClosed_ = true;
  RestartReplyDeadline();  // the final reply has its own full wait from here
  if (aborting_) return;   // the abort's replies end it
  TransferPartDone();
}

// Both the data connection's end and the final 2xx reply are needed; whichever comes second
// finishes. A download becomes the target's only now.
void TMFtp::TransferPartDone() {
  if (!dataClosed_ || !replyDone_) return;
  if (dataUse_ == TDataUse::Download && operationOk_) {
    if (localFile_.IsOpen()) {
      const support::Status committed = localFile_.Commit(SyncDownloads);
      if (!committed) {
        Error(FtpError::errLocalWrite, committed.Error().Message, committed.Error().Code);
      }
    }
  }
  DropTransfer();
  Finish();
}

void TMFtp::DataSocketFailed(std::uint16_t code) {
  TSocketFailure failure = FailureFromWinSock(code, false);
  if (!failure.Report) failure.Text = "Data connection failed";
  pendingErrorText_ = failure.Text;
  Fail(FtpError::errDataConnection, failure.Text, code);
}

// Bytes moved: the server is alive, so both the no-progress deadline and the wait for the
// transfer command's reply start over (a transfer may outlast ReplyTimeOut many times).
void TMFtp::DataProgress() {
  if (!dataClosed_) data_.Progress(ReplyTimeOut);
  RestartReplyDeadline();
}

void TMFtp::RestartReplyDeadline() {
  if (step_.Handle != nullptr) replyDeadline_.Restart();
}

// No byte moved for the whole time-out: the server or the network is stuck.
void TMFtp::DataDeadlinePassed() {
  if (!busy_ || dataClosed_) return;
  pendingErrorText_ = kTextTimedOut;
  Fail(FtpError::errTimeout, kTextTimedOut);
}

// --- Abort --------------------------------------------------------------------------------

// Telnet IP and the synch (DM as urgent data) make the server look at the control
// connection while it is busy with the data; then ABOR. The transfer command's own reply
// (when still due) and ABOR's reply both arrive at AbortStep, so neither is left to be
// mistaken for the reply to a later command.
void TMFtp::StartAbort() {
  if (aborting_ || finishPosted_ || !busy_) return;
  aborting_ = true;
  abortRepliesDue_ = (step_.Handle != nullptr ? 1 : 0) + 1;
  // Straight to the socket: the Telnet bytes are no command line, and nothing waits to be
  // sent before them at this point.
  if (control_.Connected() && outgoing_.empty()) {
    support::Result<int> sent = control_.Send("\xff\xf4", 2);
    if (sent) sent = control_.SendUrgent("\xff\xf2", 2);
    if (!sent && CheckSocketError(SocketCode(sent))) return;
  }
  SendLine("ABOR", {"ABOR", &TMFtp::AbortStep});
  // An upload stops sending at once.
  if (dataUse_ == TDataUse::Upload && data_.Open()) UploadSend();
}

void TMFtp::AbortStep(const std::string& reply) {
  if (First(reply) == '1' || --abortRepliesDue_ > 0) {
    SetStep({"ABOR", &TMFtp::AbortStep});
    return;
  }
  RefuseTransfer(FtpError::errRefusedFile, kTextAccessDenied);
}

}  // namespace engine
