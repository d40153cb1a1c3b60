#pragma once
// The runner's FTP connection: the engine FTP (TZrNMFTP) with the handlers the runner binds
// to it, its transcript control (the engine's conversation goes to the transcript, screen and
// history file), the transfer time-out guard, the progress display and the state the
// connection and transfer families keep for the run (transfer mode, case forcing, resume
// answers, bandwidth limit, time-zone offset). Every command family that speaks FTP works on
// this one object, kept in the families' state.
// Tests: tests/commands/connection_commands_test.cpp, tests/commands/ftp_transcript_test.cpp,
// tests/ui_qt/ftp_dialogs_qt_test.cpp
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ftp_messenger.h"
#include "engine/zr_nm_ftp.h"
#include "runner/core/conditions.h"
#include "runner/core/script_oltavo.h"
#include "support/event_loop.h"

namespace runner_commands {

class TTransferMeter;

class TFtpConnection : public runner::IConditionQueries {
 public:
  explicit TFtpConnection(runner::TScriptOltavo& runner);
  ~TFtpConnection() override;
  TFtpConnection(const TFtpConnection&) = delete;
  TFtpConnection& operator=(const TFtpConnection&) = delete;

  engine::TZrNMFTP FTP;
  engine::TMFtpMessenger Memo2;

  // Connection and transfer settings of the run.
  std::int32_t BandwidthLimit = -1;  // bytes per second; -1 none
  std::int32_t HostTimeZoneHours = 0;
  bool ShowTransferDialogs = false;
  bool AnswerAppend = false;  // the resume question is answered "Append"
  bool AnswerResume = false;  // ... "Resume" (when AnswerAppend is false)
  std::int64_t ResumeOffset = 0;  // bytes present when a resumed transfer starts
  bool TransferBinary = true;
  bool ForceLower = false, ForceUpper = false;
  bool SetRemoteTime = false;  // MFMT after each upload (SETREMOTETIMEON)
  bool HashCheck = false;      // the server's hash compared after each transfer (HASHCHECKON)

  // The transfer time-out guard: a transfer that makes no progress for `ms` is cancelled and
  // Success set false. Each progress event restarts the count.
  void ArmTransferTimeout(long long ms);
  void DisarmTransferTimeout();
  bool TransferTimeoutArmed() const { return guard_.Enabled(); }

  // The condition queries about the connection.
  bool Connected() override { return FTP.Connected(); }
  bool DialConnected() override;
  bool RemoteExists(const std::string& name) override;
  bool RemoteDirExists(const std::string& name) override;
  long long RemoteFileSize(const std::string& name) override;
  bool HasHostName(const std::string& dottedAddress) override;
  bool ResolvesToAddress(const std::string& name) override;

  runner::TScriptOltavo& Runner() { return runner_; }

 private:
  void BindEngine();
  void FTPFtpInfo(engine::FtpInfo info, const std::string& text);
  void FTPFtpNeedInfo(engine::TMFtpInfoNeeded need, std::string& value);
  bool FTPAuthenticationNeeded();
  void EngineLine(runner::TranscriptKind kind, const std::string& message);
  void TTimeOutTimer();

  runner::TScriptOltavo& runner_;
  runner::TOfflineQueries offline_;  // what is not asked of the FTP connection
  support::TTimer guard_;
  std::unique_ptr<TTransferMeter> meter_;
};

}  // namespace runner_commands
