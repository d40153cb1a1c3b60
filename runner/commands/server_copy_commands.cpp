// SENDSERVERTOSERVER: files copied from the connected server straight to the receiving server
// that RECVHOST, RECVUSER, RECVPASSWORD, RECVPORT and RECVREMOTEPATH name. Each statement has
// its own receiving session, logged in and checked before anything is copied and closed at
// its end. A mask is matched here on a full listing of the current remote directory. The
// queue window and the transcript show each file and its result; Success is false when any
// file failed.
#include <memory>
#include <string>
#include <vector>

#include "engine/ftp_messenger.h"
#include "engine/server_copy.h"
#include "engine/zr_nm_ftp.h"
#include "runner/commands/system_family.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/text_routines.h"
#include "runner/ui/front_end.h"
#include "support/text.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

// The receiving session, set up as the run's own engine is, from the RECV... variables. Its
// conversation goes to the transcript too, each line marked as the receiving server's.
struct TReceivingSession {
  explicit TReceivingSession(const TStatementCall& call);
  ~TReceivingSession() { Memo.SetClient(nullptr); }
  TReceivingSession(const TReceivingSession&) = delete;
  TReceivingSession& operator=(const TReceivingSession&) = delete;

  engine::TZrNMFTP Ftp;
  engine::TMFtpMessenger Memo;
};

TReceivingSession::TReceivingSession(const TStatementCall& call) : Ftp(call.runner.Loop()) {
  const engine::TZrNMFTP& main = runner_commands::Ftp(call).FTP;
  const runner::TVariableStore& vars = call.runner.Vars();
  Ftp.SetServer(vars.GetVar("RECVHOST"));
  Ftp.Username = vars.GetVar("RECVUSER");
  Ftp.Password = vars.GetVar("RECVPASSWORD");
  Ftp.Port = PortOf(vars.GetVar("RECVPORT"));
  Ftp.TimeOut = main.TimeOut;
  Ftp.ReplyTimeOut = main.ReplyTimeOut;
  // A lost receiving connection ends the copy; a reconnect could not resume it.
  Ftp.AutoRetry = false;
  Ftp.KeepOpen = true;
  Ftp.SetNoopInterval(0);
  Ftp.Cache = false;
  Ftp.Passive = false;
  runner::TScriptOltavo& runner = call.runner;
  Ftp.StopWaiting = [&runner] { return runner.Finished(); };
  Memo.Style = engine::TMessengerStyle::msgClassic;
  Memo.SetClient(&Ftp);
  const auto line = [&runner](runner::TranscriptKind kind, const std::string& message) {
    if (message.empty()) return;
    try {
      runner.Transcript().WriteEngineLine(kind, "(recv) " + message);
    } catch (const std::exception&) {
      // A history file that cannot be written is reported by the next statement's own line.
    }
  };
  Memo.OnMessageShow = [line](engine::FtpInfo, bool&, const std::string& message) {
    line(TranscriptKind::trCommand, message);
  };
  Memo.OnErrorShow = [line](engine::FtpError, bool&, const std::string& message) {
    line(TranscriptKind::trResult, message);
  };
}

// The names to copy: the argument itself, or the entries of the current remote directory
// that match it as a mask, in listing order. False when the listing failed (reported).
bool FileList(const TStatementCall& call, const std::string& name, std::vector<std::string>& names) {
  if (!IsWildcard(name)) {
    names.push_back(name);
    return true;
  }
  engine::TZrNMFTP& ftp = Ftp(call).FTP;
  const engine::TFtpOutcome listed = ftp.ListDirectory("");
  if (!listed.Ok) {
    ReportFailure(call.runner, "Error during Remote Directory Listing: ", listed);
    return false;
  }
  for (int i = 0; i < ftp.FileCount(); ++i) {
    const std::string& entry = ftp.Files.Item(i).FileName;
    if (MatchesMask(entry, name)) names.push_back(entry);
  }
  return true;
}

// The queue window's lines and the transcript, kept together.
class TQueue {
 public:
  explicit TQueue(runner::TScriptOltavo& runner) : runner_(runner) { runner_.Ui().ShowCopyQueue(queue_); }

  void Queued(const std::string& name) {
    queue_.Queued.push_back("Queueing " + name);
    runner_.WriteTranscript(TranscriptKind::trExecution, "   ---> " + queue_.Queued.back());
    runner_.Ui().ShowCopyQueue(queue_);
  }
  void Gone() {
    queue_.Queued.back() += " ... Gone!";
    runner_.WriteTranscript(TranscriptKind::trExecution, "   ---> " + queue_.Queued.back());
    runner_.Ui().ShowCopyQueue(queue_);
  }
  void Failed(const std::string& name, const std::string& error) {
    queue_.Queued.back() += " ... Failed";
    queue_.History.push_back("!! Error: " + name + ": " + error);
    WriteFailure(runner_, queue_.History.back());
    runner_.Ui().ShowCopyQueue(queue_);
  }

 private:
  runner::TScriptOltavo& runner_;
  runner_ui::TCopyQueue queue_;
};

void CopyFiles(const TStatementCall& call, engine::TZrNMFTP& target, const std::vector<std::string>& names) {
  engine::TServerCopy copy(Ftp(call).FTP, target);
  TQueue queue(call.runner);
  for (const std::string& name : names) {
    if (call.runner.Finished()) return;
    // A name that could not be a plain file name here (a hostile listing) is not sent on.
    if (!LocalNameOf(name)) {
      queue.Queued(ShownName(name));
      queue.Failed(ShownName(name), "not a plain file name");
      continue;
    }
    queue.Queued(name);
    const engine::TServerCopyResult result = copy.CopyFile(name);
    if (result.Ok) {
      queue.Gone();
    } else {
      queue.Failed(name, result.Error);
    }
    // The receiving session is gone: later files cannot be copied.
    if (!target.Connected()) {
      WriteFailure(call.runner, "Error: Receiving server: connection lost");
      return;
    }
  }
}

void SendServerToServer(const TStatementCall& call) {
  call.runner.Success = true;
  const std::string name = support::Trim(runner::Unquote(call.argument));
  if (!RequireConnection(call)) return;
  if (name.empty()) {
    WriteFailure(call.runner, "Error: SendServerToServer: no file name");
    return;
  }
  const auto receiving = std::make_unique<TReceivingSession>(call);
  engine::TZrNMFTP& target = receiving->Ftp;
  const engine::TFtpOutcome connected = target.ConnectAndWait();
  if (!connected.Ok || !target.LoginDone) {
    ReportFailure(call.runner, "Error: Receiving server: Unable to Connect. Message: ", connected);
    return;
  }
  const std::string path = call.runner.Vars().GetVar("RECVPATH");
  if (!path.empty()) {
    const engine::TFtpOutcome changed = target.ChangeDirectory(path);
    if (!changed.Ok) {
      ReportFailure(call.runner, "Error: Receiving server: cannot change to " + path + ": ", changed);
      return;
    }
  }
  std::vector<std::string> names;
  if (!FileList(call, name, names)) return;
  CopyFiles(call, target, names);
  // The receiving session ends with the statement (closed without QUIT).
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::SENDSERVERTOSERVER, .run = SendServerToServer, .skipsSeparator = true},
};

}  // namespace

std::span<const TStatementRow> ServerCopyStatements() { return kRows; }

}  // namespace runner_commands
