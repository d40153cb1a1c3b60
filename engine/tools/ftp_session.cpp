// corvane-ftp's calls into the engine, all of them in this file. The engine runs synchronously;
// each call returns the operation's outcome, which becomes the tool's one line of error.
#include "engine/tools/ftp_session.h"

#include <string_view>

#include "engine/ftp.h"
#include "engine/tools/entry_line.h"
#include "support/event_loop.h"

namespace engine_tools {

using engine::FtpError;
using engine::FtpInfo;

struct TFtpToolSession::TImpl {
  support::TEventLoop loop;
  engine::TMFtp ftp{loop};
  std::string loginDir;  // from the login's PWD
  bool moved = false;    // a CWD left the login folder
  std::int32_t replyTimeOut = 60;

  explicit TImpl(const TSessionOptions& options) {
    loop.InstallSignalHandlers();  // Ctrl-C ends the wait; the engine drops a partial download
    ftp.Passive = options.Passive;
    ftp.Tls = options.Tls;
    ftp.TlsFingerprint = options.TlsFingerprint;
    ftp.TransferMode = options.Ascii ? engine::TMFtpTransferType::AsciiTransfer
                                     : engine::TMFtpTransferType::BinaryTransfer;
    ftp.ReplyTimeOut = replyTimeOut = options.ReplyTimeOut;
    ftp.AutoRetry = false;
    ftp.SetNoopInterval(0);
    ftp.SetAsynchronous(false);
    ftp.OnFtpNeedInfo = [](engine::TMFtpInfoNeeded need, std::string& value) {
      // Replace an existing target, and only once the new one is complete.
      if (need == engine::TMFtpInfoNeeded::needResumeMode) value = "Overwrite";
    };
  }

  // Runs what the engine posted during its call (its events arrive after the call returned).
  void Drain() {
    while (loop.PumpOnce(support::PumpMode::All, 0)) {
    }
  }

  // The operation's outcome as one line: the engine's text, and the server's refusal when the
  // text does not hold it already.
  support::Status Judge(const engine::TFtpOutcome& outcome, const char* what) {
    Drain();
    if (loop.Ending()) return support::TError{0, "interrupted"};
    if (outcome.Ok) return {};
    std::string text = outcome.Text.empty() ? std::string(what) + " failed" : outcome.Text;
    if (!outcome.Reply.empty() && text.find(outcome.Reply) == std::string::npos) {
      text += ": " + outcome.Reply;
    }
    return support::TError{outcome.SystemError, text};
  }
};

TFtpToolSession::TFtpToolSession(const TSessionOptions& options)
    : impl_(std::make_unique<TImpl>(options)) {}

TFtpToolSession::~TFtpToolSession() = default;

support::Status TFtpToolSession::Open(const engine::TFtpUrl& url) {
  engine::TMFtp& ftp = impl_->ftp;
  ftp.SetServer(url.Host);
  ftp.Port = url.Port;
  if (url.HasUser) {
    ftp.Username = url.User;
    ftp.Password = url.Password;
  }
  support::Status login = impl_->Judge(ftp.Connect(), "login");
  impl_->loginDir = ftp.CurrentDir;
  return login;
}

support::Status TFtpToolSession::ChangeDir(const std::string& directory) {
  std::string target = directory;
  if (impl_->moved && (directory.empty() || directory.front() != '/')) {
    if (impl_->loginDir.empty()) return support::TError{0, "the login folder is not known"};
    target = impl_->loginDir;
    if (!directory.empty()) {
      if (target.back() != '/') target.push_back('/');
      target += directory;
    }
  }
  if (target.empty()) return {};
  support::Status changed = impl_->Judge(impl_->ftp.ChangeDir(target), "CWD");
  if (changed) impl_->moved = true;
  return changed;
}

bool TFtpToolSession::Connected() const { return impl_->ftp.Connected(); }

support::Status TFtpToolSession::Get(const std::string& remote, const std::string& local) {
  return impl_->Judge(impl_->ftp.Download(remote, local), "download");
}

support::Status TFtpToolSession::Put(const std::string& local, const std::string& remote) {
  return impl_->Judge(impl_->ftp.Upload(local, remote), "upload");
}

support::Result<std::string> TFtpToolSession::List() {
  if (support::Status listed = impl_->Judge(impl_->ftp.List(), "listing"); !listed) {
    return listed.Error();
  }
  std::string out;
  const auto add = [&out](const engine::TMFtpFileInfoList& list, bool isDir) {
    for (int i = 0; i < list.Count(); ++i) {
      const engine::MFtpFileInfo& e = list.Item(i);
      AppendEntryLine(out, {.Name = e.FileName,
                            .IsDir = isDir,
                            .Size = e.Size,
                            .DateTime = e.DateTime,
                            .Attributes = e.Attributes,
                            .LinkTarget = e.LinkTarget});
    }
  };
  add(impl_->ftp.Directories, true);
  add(impl_->ftp.Files, false);
  return out;
}

void TFtpToolSession::Close() {
  engine::TMFtp& ftp = impl_->ftp;
  if (!ftp.Connected() || impl_->loop.Ending()) return;
  (void)ftp.Quit();  // the files are moved by now; a QUIT the server fumbles changes nothing
  impl_->Drain();
}

}  // namespace engine_tools
