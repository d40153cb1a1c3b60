// corvane-ftp's calls into the engine, all of them in this file. The engine runs synchronously
// and reports through events: an operation is ok only when it raised no error and fired its
// own completion event (received, stored, listed, logged in, directory changed), so a
// transfer the engine skipped never reads as success.
#include "engine/tools/ftp_session.h"

#include <chrono>
#include <functional>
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
  std::string lastError;    // of the running operation, "" when none
  std::string lastRefusal;  // its last 4xx or 5xx reply line
  std::string replyTail;    // received after the last line end
  bool completed = false;   // its completion event fired
  std::string loginDir;     // from the login's PWD
  bool moved = false;       // a CWD left the login folder
  std::int32_t replyTimeOut = 60;

  explicit TImpl(const TSessionOptions& options) {
    loop.InstallSignalHandlers();  // Ctrl-C ends the wait; the engine drops a partial download
    ftp.Passive = options.Passive;
    ftp.TransferMode = options.Ascii ? engine::TMFtpTransferType::AsciiTransfer
                                     : engine::TMFtpTransferType::BinaryTransfer;
    ftp.ReplyTimeOut = replyTimeOut = options.ReplyTimeOut;
    ftp.AutoRetry = false;
    ftp.SetNoopInterval(0);
    ftp.SetAsynchronous(false);
    ftp.OnFtpError = [this](FtpError error, const std::string& text) {
      // A failure that closes the connection reports the loss first and its cause last.
      if (!text.empty()) lastError = text;
      if (lastError.empty() && error == FtpError::errLogin) lastError = engine::kTextDisconnected;
    };
    ftp.OnFtpInfo = [this](FtpInfo info, const std::string& text) {
      if (info == FtpInfo::infoReply) NoteReplies(text);
    };
    ftp.OnFtpNeedInfo = [](engine::TMFtpInfoNeeded need, std::string& value) {
      // Replace an existing target, and only once the new one is complete.
      if (need == engine::TMFtpInfoNeeded::needResumeMode) value = "Overwrite";
    };
    const auto done = [this] { completed = true; };
    ftp.OnLoggedIn = ftp.OnDirectoryChanged = ftp.OnFileReceived = ftp.OnFileStored =
        ftp.OnListingDone = done;
  }

  // Reply lines may arrive split over several reads.
  void NoteReplies(const std::string& received) {
    replyTail += received;
    size_t start = 0;
    for (size_t end; (end = replyTail.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string_view line(replyTail.data() + start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() >= 4 && (line[0] == '4' || line[0] == '5') && line[3] == ' ') {
        lastRefusal = line;
      }
    }
    replyTail.erase(0, start);
    if (replyTail.size() > 4096) replyTail.clear();  // no line end in sight: not a reply
  }

  void Begin() {
    lastError.clear();
    lastRefusal.clear();
    completed = false;
  }

  // Runs what the engine posted during its call (its events arrive after the call returned).
  void Drain() {
    while (loop.PumpOnce(support::PumpMode::All, 0)) {
    }
  }

  support::Status Outcome(const char* what) {
    Drain();
    if (loop.Ending()) return support::TError{0, "interrupted"};
    if (lastError.empty() && completed) return {};
    std::string text = lastError.empty() ? std::string(what) + " failed" : lastError;
    if (!lastRefusal.empty() && text.find(lastRefusal) == std::string::npos) {
      text += ": " + lastRefusal;
    }
    return support::TError{0, text};
  }

  bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds patience) {
    return loop.RunUntil(done, support::Clock::now() + patience);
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
  impl_->Begin();
  ftp.Connect();
  // The engine's own deadlines (look-up and connect, then each reply) end a login; this only
  // bounds the whole in case one of them never fires.
  const auto patience = std::chrono::seconds(2 * ftp.TimeOut + 8 * impl_->replyTimeOut);
  impl_->PumpUntil([&] { return ftp.LoggedIn() || !impl_->lastError.empty(); }, patience);
  if (!ftp.LoggedIn() && impl_->lastError.empty() && !impl_->loop.Ending()) {
    impl_->lastError = engine::kTextTimedOut;
  }
  support::Status login = impl_->Outcome("login");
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
  impl_->Begin();
  impl_->ftp.ChangeDir(target);
  support::Status changed = impl_->Outcome("CWD");
  if (changed) impl_->moved = true;
  return changed;
}

bool TFtpToolSession::Connected() const { return impl_->ftp.Connected(); }

support::Status TFtpToolSession::Get(const std::string& remote, const std::string& local) {
  impl_->Begin();
  impl_->ftp.Download(remote, local);
  return impl_->Outcome("download");
}

support::Status TFtpToolSession::Put(const std::string& local, const std::string& remote) {
  impl_->Begin();
  impl_->ftp.Upload(local, remote);
  return impl_->Outcome("upload");
}

support::Result<std::string> TFtpToolSession::List() {
  impl_->Begin();
  impl_->ftp.List();
  if (support::Status listed = impl_->Outcome("listing"); !listed) return listed.Error();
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
  ftp.Quit();
  impl_->PumpUntil([&] { return !ftp.Connected(); }, std::chrono::seconds(impl_->replyTimeOut));
  impl_->Drain();
}

}  // namespace engine_tools
