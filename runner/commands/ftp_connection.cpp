// The runner's side of the FTP engine: the handlers it binds, the transcript of the engine's
// conversation, the credentials prompt, the transfer time-out guard and the progress display.
#include "runner/commands/ftp_connection.h"

#include <algorithm>
#include <climits>

#include "runner/commands/remote_queries.h"
#include "runner/commands/transfer_meter.h"
#include "runner/ui/front_end.h"
#include "support/text.h"

namespace runner_commands {

using engine::FtpInfo;
using engine::TMFtpInfoNeeded;
using runner::TranscriptKind;

TFtpConnection::TFtpConnection(runner::TScriptOltavo& runner)
    : FTP(runner.Loop()),
      runner_(runner),
      guard_(runner.Loop(), 0, [this] { TTimeOutTimer(); }),
      meter_(std::make_unique<TTransferMeter>(runner.Ui())) {
  BindEngine();
  runner_.SetConditionQueries(this);
}

TFtpConnection::~TFtpConnection() {
  runner_.SetConditionQueries(nullptr);
  Memo2.SetClient(nullptr);
  // The engine goes last and may still report as it closes: nothing here hears it any more.
  FTP.OnFtpInfo = nullptr;
  FTP.OnFtpError = nullptr;
  FTP.OnFtpNeedInfo = nullptr;
  FTP.OnLoggedIn = nullptr;
  FTP.OnFtpReady = nullptr;
  FTP.StopWaiting = nullptr;
}

void TFtpConnection::BindEngine() {
  FTP.KeepOpen = true;
  FTP.SetNoopInterval(0);
  FTP.Retries = 5;
  FTP.RetryInterval = 5;
  FTP.Cache = false;
  FTP.TransferMode = engine::TMFtpTransferType::BinaryTransfer;
  FTP.Passive = false;
  FTP.Port = 21;
  FTP.TimeOut = 60;
  // A synchronous call stops waiting when the run is cancelled or the program ends.
  FTP.StopWaiting = [this] { return runner_.Finished(); };
  FTP.OnLoggedIn = [this] { FTP.LoginDone = true; };
  FTP.OnFtpReady = [this] { FTP.ListDone = true; };
  FTP.OnFtpError = [this](engine::FtpError, const std::string&) { FTP.ErrorTrapped = true; };
  FTP.OnFtpInfo = [this](FtpInfo info, const std::string& text) { FTPFtpInfo(info, text); };
  FTP.OnFtpNeedInfo = [this](TMFtpInfoNeeded need, std::string& value) { FTPFtpNeedInfo(need, value); };

  Memo2.Style = engine::TMessengerStyle::msgClassic;
  Memo2.SetClient(&FTP);
  // Each line is offered twice: first for a veto (no text yet), then with its text.
  Memo2.OnMessageShow = [this](FtpInfo, bool&, const std::string& message) {
    EngineLine(TranscriptKind::trCommand, message);
  };
  Memo2.OnErrorShow = [this](engine::FtpError, bool&, const std::string& message) {
    EngineLine(TranscriptKind::trResult, message);
  };
}

void TFtpConnection::EngineLine(TranscriptKind kind, const std::string& message) {
  if (message.empty()) return;
  try {
    runner_.Transcript().WriteEngineLine(kind, message);
  } catch (const std::exception&) {
    // A history file that cannot be written is reported by the next statement's own line.
  }
}

void TFtpConnection::FTPFtpInfo(FtpInfo info, const std::string& text) {
  switch (info) {
    case FtpInfo::infoProgress: {
      if (guard_.Enabled()) guard_.Restart();
      // A listing reports its lines too; the display is about files.
      const engine::TFtpOperation op = FTP.PendingOperation();
      if (op != engine::TFtpOperation::Download && op != engine::TFtpOperation::Upload) return;
      const std::int64_t bytes = FTP.BytesTransferred;
      meter_->Progress(FTP.CurrentFile, bytes, ResumeOffset, FTP.CurrentFileSize,
                       ShowTransferDialogs || BandwidthLimit != -1);
      runner_.Ui().SetStatus(std::to_string(bytes + ResumeOffset) + " bytes received...");
      return;
    }
    case FtpInfo::infoTransferSize: {
      meter_->Hide();
      long long size = 0;
      FTP.CurrentFileSize = support::TryParseInt(support::Trim(text), size) && size > 0 ? size : 0;
      return;
    }
    default: return;
  }
}

void TFtpConnection::FTPFtpNeedInfo(TMFtpInfoNeeded need, std::string& value) {
  switch (need) {
    case TMFtpInfoNeeded::needResumeMode:
      value = AnswerAppend ? "Append" : AnswerResume ? "Resume" : "Overwrite";
      return;
    case TMFtpInfoNeeded::needPassword:
    case TMFtpInfoNeeded::needUsername:
      value.clear();
      if (FTPAuthenticationNeeded())
        value = need == TMFtpInfoNeeded::needPassword ? FTP.Password : FTP.Username;
      return;
    case TMFtpInfoNeeded::needAccount:
    case TMFtpInfoNeeded::needServer: return;
  }
}

bool TFtpConnection::FTPAuthenticationNeeded() {
  runner_.Ui().Beep(800, 200);
  const std::unique_ptr<runner_ui::ILoginPrompt> prompt = runner_.Ui().AskLogin(FTP.Username, FTP.Password);
  if (!prompt) {
    runner_.WriteTranscript(TranscriptKind::trAlways,
                            "   ---> Password needed... Cancel (nobody can answer the prompt)");
    return false;
  }
  runner_.WaitFor([&] { return prompt->Done(); });
  if (!prompt->Done() || !prompt->Accepted()) return false;
  FTP.Username = prompt->User();
  FTP.Password = prompt->Password();
  return true;
}

void TFtpConnection::ArmTransferTimeout(long long ms) {
  guard_.SetEnabled(false);
  guard_.SetInterval(static_cast<int>(std::clamp<long long>(ms, 1, INT_MAX)));
  runner_.Success = true;
  guard_.SetEnabled(true);
}

void TFtpConnection::DisarmTransferTimeout() { guard_.SetEnabled(false); }

void TFtpConnection::TTimeOutTimer() {
  const long long seconds = guard_.Interval() / 1000;
  DisarmTransferTimeout();
  runner_.Success = false;
  if (!FTP.Busy()) return;
  try {
    runner_.WriteTranscript(TranscriptKind::trAlways, "   ---> Transfer cancelled: no progress for " +
                                                          std::to_string(seconds) + " seconds");
  } catch (const std::exception&) {
    // The cancel below matters more than the line.
  }
  FTP.Cancel();
}

bool TFtpConnection::DialConnected() { return offline_.DialConnected(); }
bool TFtpConnection::RemoteExists(const std::string& name) { return RemoteEntryExists(*this, name); }
bool TFtpConnection::RemoteDirExists(const std::string& name) { return RemoteDirectoryExists(*this, name); }
long long TFtpConnection::RemoteFileSize(const std::string& name) { return RemoteSizeOf(*this, name); }
bool TFtpConnection::HasHostName(const std::string& address) { return offline_.HasHostName(address); }
bool TFtpConnection::ResolvesToAddress(const std::string& name) { return offline_.ResolvesToAddress(name); }

}  // namespace runner_commands
