// TRawTransfer: TYPE, the data connection by PORT (a listener that takes only the server's
// address) or PASV (the address in the reply is ignored: the data connection goes to the
// control connection's peer), REST, the transfer command, the deadline that ends a transfer
// without progress, the finish once both the data connection closed and the final reply
// arrived, the abort, and the pauses that keep a transfer under the bandwidth limit.
#include "engine/ops/raw_transfer.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ftp_reply.h"
#include "engine/port_text.h"
#include "engine/socket_errors.h"
#include "support/text.h"

namespace engine {

namespace {

// How long an ABOR may go unanswered before both connections are closed: a server that
// ignores it (or is stuck) must not hold the cancel for the whole reply time-out.
constexpr std::int32_t kAbortGraceSeconds = 5;
constexpr const char* kTextAbortUnanswered = "No reply to ABOR: the connection was closed";

}  // namespace

TRawTransfer::TRawTransfer(TMFtp& ftp)
    : TFtpOp(ftp),
      data_(ftp.Loop()),
      pause_(ftp.Loop(), 0, Guarded(&TRawTransfer::PauseOver), support::EventClass::Engine),
      abortGrace_(ftp.Loop(), Guarded(&TRawTransfer::AbortUnanswered)) {}

const char* TRawTransfer::StepName(TStep step) const {
  switch (step) {
    case TStep::None: return "";
    case TStep::Type: return "TYPE";
    case TStep::Own: return OwnStepName();
    case TStep::Port: return "PORT";
    case TStep::Eprt: return "EPRT";
    case TStep::Pasv: return "PASV";
    case TStep::Epsv: return "EPSV";
    case TStep::Rest: return "REST";
    case TStep::Command: return CommandName();
    case TStep::Abort: return "ABOR";
  }
  return "";
}

bool TRawTransfer::Go(TStep step, const std::string& command) {
  step_ = step;
  return Send(command, StepName(step));
}

void TRawTransfer::SendOwn(const std::string& command, const char* step) {
  step_ = TStep::Own;
  Send(command, step);
}

void TRawTransfer::Reply(const std::string& reply) {
  if (dataFailed_ && step_ != TStep::Abort) {
    AfterDataFailure(reply);
    return;
  }
  switch (step_) {
    case TStep::None:
      return;
    case TStep::Type:
      if (First(reply) == '2') {
        TypeSet();
      } else {
        ftp_.LastType.clear();  // the server's type is not known any more
        Refuse(FtpError::errCommand, reply.c_str());
      }
      return;
    case TStep::Own:
      OwnReply(reply);
      return;
    case TStep::Port:
      if (First(reply) == '2') {
        DataReady();
      } else {
        Refuse(FtpError::errCommand, reply.c_str());
      }
      return;
    case TStep::Eprt:
      EprtReply(reply);
      return;
    case TStep::Pasv:
      PasvReply(reply);
      return;
    case TStep::Epsv:
      EpsvReply(reply);
      return;
    case TStep::Rest:
      if (First(reply) == '3') {
        // The login's probe may have been refused only because the type was still ASCII.
        SetCanResume(true);
        SendCommand();
      } else {
        RestRefused();
      }
      return;
    case TStep::Command:
      CommandReply(reply);
      return;
    case TStep::Abort:
      AbortReply(reply);
      return;
  }
}

void TRawTransfer::Begin(const std::string& type) {
  dataClosed_ = false;
  replyDone_ = false;
  if (type == ftp_.LastType) {
    TypeSet();
    return;
  }
  ftp_.LastType = type;
  Go(TStep::Type, "TYPE " + type);
}

void TRawTransfer::Refuse(FtpError error, const char* text, int systemError) {
  Drop();
  Error(error, text, systemError);
  Finish();
}

void TRawTransfer::Skip() {
  Drop();
  NoEvent();
  Finish();
}

void TRawTransfer::Drop() {
  CloseData();
  localFile_.Abandon();
  data_.StopDeadline();
  pause_.SetInterval(0);
  abortGrace_.Stop();
  aborting_ = false;
  abortRepliesDue_ = 0;
}

void TRawTransfer::OpenData() {
  CloseData();
  dataClosed_ = false;
  replyDone_ = false;
  commandSent_ = false;
  data_.UseTls(DataTls());
  // Bound before PORT leaves: some servers (pyftpdlib) connect as soon as they read PORT,
  // before they reply, and a connection offer is told only once.
  Bind();
  if (ftp_.Passive) {
    if (Extended(Features().Epsv)) {
      Go(TStep::Epsv, "EPSV");
    } else {
      Go(TStep::Pasv, "PASV");
    }
    return;
  }
  // The listener takes the control connection's local address, so the server can reach it
  // the way it reached us.
  const std::string address = ControlLocalAddress();
  const support::Result<std::uint16_t> listening =
      data_.Listen(address, ControlRemoteAddress());
  if (!listening) {
    const TSocketFailure failure = FailureFromWinSock(SocketCode(listening), false);
    Refuse(FtpError::errDataConnection,
           failure.Text.empty() ? "Cannot open a data port" : failure.Text.c_str(),
           SocketCode(listening));
    return;
  }
  listenAddress_ = address;
  listenPort_ = listening.Value();
  if (Extended(Features().Eprt)) {
    Go(TStep::Eprt, "EPRT " + EprtArgument(address, listenPort_));
  } else {
    Go(TStep::Port, "PORT " + PortArgument(address, listenPort_));
  }
}

bool TRawTransfer::Extended(bool announced) const {
  return announced || ftp_.PeerAddress().find(':') != std::string::npos;
}

// A refused EPRT on an IPv4 connection: PORT says the same, and later transfers go straight
// to it.
void TRawTransfer::EprtReply(const std::string& reply) {
  if (First(reply) == '2') {
    DataReady();
  } else if (First(reply) == '5' && !Extended(false)) {
    Features().Eprt = false;
    Go(TStep::Port, "PORT " + PortArgument(listenAddress_, listenPort_));
  } else {
    Refuse(FtpError::errCommand, reply.c_str());
  }
}

// A refused EPSV on an IPv4 connection: PASV, now and for the rest of the session.
void TRawTransfer::EpsvReply(const std::string& reply) {
  std::uint16_t port = 0;
  if (First(reply) == '2' && EpsvPort(reply, port)) {
    ConnectData(port);
  } else if (First(reply) == '5' && !Extended(false)) {
    Features().Epsv = false;
    Go(TStep::Pasv, "PASV");
  } else {
    Refuse(FtpError::errCommand, reply.c_str());
  }
}

void TRawTransfer::PasvReply(const std::string& reply) {
  std::uint16_t port = 0;
  if (First(reply) != '2' || !PasvPort(reply, port)) {
    Refuse(FtpError::errCommand, reply.c_str());
    return;
  }
  ConnectData(port);
}

// Whatever address the reply named, the data connection goes to the control connection's peer.
void TRawTransfer::ConnectData(std::uint16_t port) {
  const support::Status connecting =
      data_.Connect(ControlRemoteAddress(), port, ftp_.TimeOut);
  if (!connecting) {
    DataSocketFailed(SocketCode(connecting));
    return;
  }
  DataReady();
}

void TRawTransfer::DataReady() {
  Bind();
  if (restartAt_ > 0) {
    Go(TStep::Rest, "REST " + std::to_string(restartAt_));
  } else {
    SendCommand();
  }
}

void TRawTransfer::SendCommand() {
  Prepare();
  if (!Go(TStep::Command, Command())) return;
  commandSent_ = true;
  CommandSent();
}

// A preliminary 1xx keeps waiting for the final reply, 2xx ends the command's part of the
// transfer, anything else refuses it.
void TRawTransfer::CommandReply(const std::string& reply) {
  switch (First(reply)) {
    case '1':
      // Awaited first: an upload may finish its data inside Preliminary.
      Await(CommandName());
      data_.AllowTls();
      Preliminary(reply);
      return;
    case '2':
      replyDone_ = true;
      data_.AllowTls();
      FinalReply();
      return;
    default:
      if (!CommandRefused(reply)) Refuse(FtpError::errRefusedFile, kTextAccessDenied);
      return;
  }
}

// Who hears the data connection, and its deadline (restarted before the transfer command).
void TRawTransfer::Bind() {
  data_.SetHandlers({
      .Opened = Guarded(&TRawTransfer::DataOpened),
      .Readable = Guarded(&TRawTransfer::DataReadable),
      .ReadyToSend = Sends() ? std::function<void()>(Guarded(&TRawTransfer::Writable))
                             : std::function<void()>(),
      .Ended = Guarded(&TRawTransfer::DataEnded),
      .Failed = [this](std::uint16_t code) {
        const std::shared_ptr<TFtpOp> keep = shared_from_this();
        DataFailed(code);
      },
      .Stalled = Guarded(&TRawTransfer::DataStalled),
      .Refused =
          [this](const std::string& peer) {
            Info(FtpInfo::infoStatus, "Refused a data connection from " + peer);
          },
  });
  // Not zeroed: every use reads into it first, and with many small files a cleared buffer
  // per file was a good part of the run's work.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kDataBuffer);
  DataProgress();
}

void TRawTransfer::DataOpened() {
  ftp_.BytesTransferred = 0;
  pacer_.Start(Paced() ? ftp_.BandwidthLimit : 0);
  DataProgress();
  Opened();
}

// A failure while aborting is the end the abort expects: a connection that was open has ended.
void TRawTransfer::DataFailed(std::uint16_t code) {
  if (!aborting_) {
    DataSocketFailed(code);
  } else if (data_.Open()) {
    DataEnded();
  }
}

void TRawTransfer::DataReadable() {
  if (Pausing()) return;  // not read, so not watched again until the pause is over
  char* const buffer = buffer_.get();
  const support::Result<int> received =
      data_.Receive(buffer, static_cast<int>(pacer_.StepBytes(kDataBuffer)));
  // A failure or the end comes next as the connection's close notice.
  if (!received || received.Value() <= 0) return;
  const int n = received.Value();
  ftp_.BytesTransferred += n;
  DataProgress();
  Received(buffer, static_cast<std::size_t>(n));
}

// The server closed the data connection.
void TRawTransfer::DataEnded() {
  CloseData();
  Drained();
  DataDone();
}

void TRawTransfer::DataDone() {
  data_.StopDeadline();
  Info(FtpInfo::infoTransferEnd);
  dataClosed_ = true;
  RestartReplyDeadline();  // the final reply has its own full wait from here
  if (aborting_) return;   // the abort's replies end it
  PartDone();
}

// Both the data connection's end and the final 2xx reply are needed; whichever comes second
// finishes.
void TRawTransfer::PartDone() {
  if (!dataClosed_ || !replyDone_) return;
  Complete();
  Drop();
  Finish();
}

void TRawTransfer::DataSocketFailed(std::uint16_t code) {
  TSocketFailure failure = FailureFromWinSock(code, false);
  if (!failure.Report) failure.Text = "Data connection failed";
  if (!data_.FailureText().empty()) failure.Text = data_.FailureText();
  if (!ControlOpen()) {
    Fail(FtpError::errDataConnection, failure.Text, code);
    return;
  }
  // Some servers reset an unused data connection before they refuse the command (proftpd,
  // passive, to a RETR of a missing file), others reply 426 after a cut: the control
  // connection stays in step, so only the transfer ends.
  CloseData();
  data_.StopDeadline();
  pause_.SetInterval(0);
  if (!Awaiting()) {
    Refuse(FtpError::errDataConnection, failure.Text.c_str(), code);
    return;
  }
  dataFailed_ = true;
  dataFailure_ = failure.Text;
  dataFailureCode_ = code;
}

// The reply that was due when the data connection failed. A refusal of the transfer command
// speaks for itself; a confirmation cannot make the cut data whole.
void TRawTransfer::AfterDataFailure(const std::string& reply) {
  if (step_ == TStep::Command && First(reply) == '1') {
    Await(CommandName());
    return;
  }
  if (step_ == TStep::Command && First(reply) != '2') {
    dataFailed_ = false;
    if (!CommandRefused(reply)) Refuse(FtpError::errRefusedFile, kTextAccessDenied);
    return;
  }
  // An accepted REST would apply to the next transfer of the session: it is taken back.
  if (step_ == TStep::Rest && First(reply) == '3' && restartAt_ > 0) {
    restartAt_ = 0;
    Go(TStep::Rest, "REST 0");
    return;
  }
  Refuse(FtpError::errDataConnection, dataFailure_.c_str(), dataFailureCode_);
}

// Bytes moved: the server is alive, so both the no-progress deadline and the wait for the
// transfer command's reply start over (a transfer may outlast ReplyTimeOut many times).
void TRawTransfer::DataProgress() {
  if (!dataClosed_) data_.Progress(ftp_.ReplyTimeOut);
  RestartReplyDeadline();
}

bool TRawTransfer::Pausing() {
  if (!pacer_.Limited()) return false;
  if (pause_.Interval() > 0) return true;
  const std::int64_t wait = pacer_.DelayMs(ftp_.BytesTransferred);
  if (wait <= 0) return false;
  data_.StopDeadline();  // a pause is no stall
  pause_.SetInterval(static_cast<int>(wait));
  return true;
}

void TRawTransfer::PauseOver() {
  pause_.SetInterval(0);
  if (!data_.Open() || dataClosed_) return;
  DataProgress();  // the deadlines count from the end of the pause
  if (Sends()) {
    Writable();
  } else {
    DataReadable();
  }
}

// No byte moved for the whole time-out: the server or the network is stuck.
void TRawTransfer::DataStalled() {
  if (!ftp_.Busy() || dataClosed_) return;
  Fail(FtpError::errTimeout, kTextTimedOut);
}

// Telnet IP and the synch (DM as urgent data) make the server look at the control
// connection while it is busy with the data; then ABOR. The transfer command's own reply
// (when still due) and ABOR's reply both arrive at AbortReply, so neither is left to be
// mistaken for the reply to a later command.
void TRawTransfer::Cancel() {
  if (aborting_ || Ending()) return;
  aborting_ = true;
  abortRepliesDue_ = (Awaiting() ? 1 : 0) + 1;
  if (!SendSynch()) return;
  if (Go(TStep::Abort, "ABOR")) {
    abortGrace_.Start(ftp_.ReplyTimeOut > 0 ? std::min(ftp_.ReplyTimeOut, kAbortGraceSeconds)
                                            : kAbortGraceSeconds);
  }
  // An upload stops sending at once.
  if (Sends() && data_.Open()) Writable();
}

// Closes the data and the control connection; the operation fails.
void TRawTransfer::AbortUnanswered() {
  if (!aborting_ || Ending()) return;
  Fail(FtpError::errTimeout, kTextAbortUnanswered);
}

void TRawTransfer::AbortReply(const std::string& reply) {
  if (First(reply) == '1' || --abortRepliesDue_ > 0) {
    Await("ABOR");
    return;
  }
  Refuse(FtpError::errRefusedFile, kTextAccessDenied);
}

}  // namespace engine
