#pragma once
// TMFtp: the FTP client engine's session. One object holds one control connection to one
// server: it connects (through the dial-up check), logs in directly or through one of the
// proxy schemes, tells the server family, keeps the current remote directory, runs the
// directory and file commands, keeps an idle connection alive and reconnects after a loss.
// Everything is reported through events with fixed codes (engine/ftp_codes.h).
//
// Every operation is asynchronous inside: it sends a command, installs the step that judges
// the reply and returns; completion is posted to the loop (message 2128), so events never fire
// inside the call that started the operation. With Asynchronous false the public operation
// then pumps the loop until it has finished and returns its outcome (TFtpOutcome); with
// Asynchronous true the returned value tells only a refusal at the start, and the outcome comes
// once through OnOperationDone. Either way LastOutcome() keeps it. Each awaited reply has a deadline (ReplyTimeOut):
// a server that goes silent ends the operation with error 7.
//
// Files: ftp.cpp (sending, reading, failing, finishing), ftp_events.cpp (listeners, events,
// outcomes), ftp_connect.cpp (connect, loss and reconnect), ftp_commands.cpp (directory,
// file and raw commands, keep-alive), ftp_transfers.cpp (transfers and listings). Each
// operation's steps are an operation object in ops/ (login, commands, TRawTransfer with
// download, upload and list).
// Tests: tests/engine/ftp_*_test.cpp (fake server and real servers)
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/deadline.h"
#include "engine/file_info.h"
#include "engine/ftp_codes.h"
#include "engine/ftp_features.h"
#include "engine/ftp_outcome.h"
#include "engine/ftp_reply.h"
#include "engine/mlsx_facts.h"
#include "engine/server_type.h"
#include "engine/socket.h"
#include "support/event_loop.h"
#include "support/result.h"

namespace engine {

inline constexpr unsigned kMsgConnectionGone = kWmUser + 1102;     // 2126
inline constexpr unsigned kMsgOperationFinished = kWmUser + 1104;  // 2128

// The reconnect question's texts, for a front end that shows it.
struct TReconnectQuestionText {
  static constexpr const char* Caption = "Disconnected...";
  static constexpr const char* Headline =
      "The FTP Connection broke. This can be due to bad connections, server problems or other "
      "unknown network statuses.";
  static constexpr const char* Prompt = "To continue, please select from the below actions.";
  static constexpr const char* CountLabel = "Maximum retry count:";
};

class TFtpOp;

class TMFtp {
 public:
  using TInfoListener = std::function<void(TMFtp&, FtpInfo, const std::string&)>;
  using TErrorListener = std::function<void(TMFtp&, FtpError, const std::string&)>;
  // Asked after a lost connection: the retry count (Retry, at least 1) or nothing (Cancel).
  // Unset, the answer is Cancel, as everywhere without a user.
  using TReconnectQuestion = std::function<std::optional<int>(int defaultRetries)>;

  explicit TMFtp(support::TEventLoop& loop, TLookupFunction lookup = {});
  virtual ~TMFtp();
  TMFtp(const TMFtp&) = delete;
  TMFtp& operator=(const TMFtp&) = delete;

  static constexpr const char* Version = "Zandrel's FTP Engine - 4.1.0.1";

  // --- Published properties -----------------------------------------------------------
  void SetServer(std::string_view value);  // trimmed
  const std::string& Server() const { return server_; }
  std::uint16_t Port = 21;  // 0 means 21 at connect time
  std::string Username = "anonymous";
  std::string Password = "guest@example.com";
  std::string Account;
  // Seconds for the name look-up, and for the TCP connect together with the greeting.
  std::int32_t TimeOut = 20;
  std::int32_t ReplyTimeOut = 60;      // seconds each awaited reply may take
  std::int32_t ReconnectDelay = 5000;  // ms between a loss and the reconnect attempt
  TMFtpProxyType ProxyType = TMFtpProxyType::proxyNone;
  std::string ProxyServer;
  std::int32_t ProxyPort = 21;
  std::string ProxyUsername, ProxyPassword;
  bool Passive = false;
  TMFtpTransferType TransferMode = TMFtpTransferType::BinaryTransfer;
  TMFtpServerType ServerType = TMFtpServerType::ftpstAutoDetect;
  std::string InitialDirectory;
  bool SetInitialDirOnLogin = true;
  std::string FileMask;
  // MLSD where the server announces it; false keeps listings on LIST (what the listing
  // parser's tests against real servers read).
  bool UseMachineListings = true;
  bool Cache = false;
  std::int32_t CacheExpire = 7;
  bool KeepOpen = true;
  bool NoopStyle = true;
  bool AutoRetry = true;
  std::int32_t Retries = 5;
  std::uint16_t RetryInterval = 5;
  bool ErrorTrapped = false;
  std::string LastLineRecv;
  std::int32_t LastValue = 0;
  std::string TransactionReply;
  std::string TheFile, CurrentFile;
  bool StampUpload = false;
  // A finished download is flushed to the disk (fsync) before it replaces the target. Off by
  // default, as with curl, wget and rsync: it costs about 0.7 s per GiB on a disk.
  bool SyncDownloads = false;
  // The average rate a download or upload may reach on its data connection, bytes per second,
  // counted from the connection's start; 0: none. Listings are not held back.
  std::int64_t BandwidthLimit = 0;
  bool DoingCancel = false;
  // FTP over TLS (read at connect time): Explicit sends AUTH TLS after the greeting, Implicit
  // speaks TLS from the first byte (port 0 then means 990); after the login PBSZ 0 and PROT P
  // protect the data connections, which resume the control connection's session. The
  // certificate must match TlsFingerprint (SHA-256 hex, colons optional) when it is set, else
  // be trusted by the system's CA store for the server's name. Any failure fails the login:
  // nothing falls back to plain text, and no credential leaves before the handshake.
  TTlsMode Tls = TTlsMode::None;
  std::string TlsFingerprint;

  bool Asynchronous() const { return asynchronous_; }
  void SetAsynchronous(bool value);  // ignored while Busy
  std::uint16_t NoopInterval() const;
  void SetNoopInterval(std::uint16_t seconds);

  // --- State ---------------------------------------------------------------------------
  std::string CurrentDir;
  bool Connected() const { return connected_; }
  bool LoggedIn() const { return loggedIn_; }
  bool Busy() const { return busy_; }
  TFtpOperation PendingOperation() const { return pending_; }
  bool CanResume() const { return canResume_; }
  bool SizeSupported = true;
  bool NoopSupported = true;
  std::string LastType;
  bool Reconnecting() const { return reconnecting_; }
  // The last reported FtpError code; 0 when none since the operation began.
  int LastErrorCode() const { return lastErrorCode_; }
  bool OperationOk() const { return operationOk_; }
  // The outcome of the last operation the caller started (so far, while it runs).
  const TFtpOutcome& LastOutcome() const { return outcome_; }
  // Name of the step waiting for a reply, "" when none (for traces and tests).
  const char* StepName() const { return step_ != nullptr ? step_ : ""; }
  // What the server announced in reply to FEAT at the login (nothing before it, or when FEAT
  // was refused). A command the server then refuses anyway is struck off (EPSV, MLSD).
  const TFtpFeatures& Features() const { return features_; }

  // --- Events --------------------------------------------------------------------------
  std::function<void(FtpInfo, const std::string&)> OnFtpInfo;
  std::function<void(FtpError, const std::string&)> OnFtpError;
  std::function<void(TMFtpInfoNeeded, std::string& value)> OnFtpNeedInfo;
  std::function<void()> OnFtpBusy, OnFtpReady, OnLoggedIn, OnDirectoryChanged, OnDirectoryCreated,
      OnDirectoryDeleted, OnFileDeleted, OnFileRenamed, OnFileReceived, OnFileStored, OnListingDone,
      OnFtpQuit, OnAborted;
  // Kept for callers written against the published interface; the engine never fires them.
  std::function<void()> OnFileFound, OnIndexFileReceived, OnResolvedLinks, OnFileTransferred;
  TReconnectQuestion OnReconnectQuestion;
  // Once per operation the caller started (Connect: when logged in or given up), after the
  // operation's own event.
  std::function<void(const TFtpOutcome&)> OnOperationDone;
  // Each step change, by name ("USER", "PASS", "" when none): a trace for debugging.
  std::function<void(const char* step)> OnStepChange;
  // The host's cancel check: a synchronous call stops waiting when it holds (as when the
  // program ends), cancels its operation and fails with "Interrupted".
  std::function<bool()> StopWaiting;

  // Slot 1 to 16, or -1 when the handler is empty or every slot is taken.
  int AddInfoListener(TInfoListener handler);
  int AddErrorListener(TErrorListener handler);
  void RemoveInfoListener(int slot);
  void RemoveErrorListener(int slot);

  // --- Operations ----------------------------------------------------------------------
  TFtpOutcome Connect();
  TFtpOutcome Quit();
  void Cancel();
  TFtpOutcome ChangeDir(std::string_view dir);
  TFtpOutcome ChangeDirUp();
  TFtpOutcome MakeDir(std::string_view name);
  TFtpOutcome RemoveDir(std::string_view name);
  TFtpOutcome DeleteFile(std::string_view name);
  TFtpOutcome Rename(std::string_view oldName, std::string_view newName);
  TFtpOutcome SendCommand(std::string_view command);
  // SendCommand and wait until it finished; the failure is "Command failed: " + the reply for
  // a 4xx or 5xx answer, or the error that ended the command (its Code is the reply's number,
  // or 0 when no reply came).
  support::Status Quote(std::string_view command);
  // The lines before the final one of the last raw command's reply (MLST's facts).
  std::vector<std::string> TransactionLines;
  // MLST `path`: the facts of that one entry; nullopt when the server did not announce MLST,
  // refused the command or gave no facts line.
  std::optional<TMlsxFacts> Facts(std::string_view path);

  // --- Transfers and listings --------------------------------------------------------
  // RETR remoteFile into localFile. An existing local file brings the resume question
  // (needResumeMode): "Resume" continues it from the server's size, "Append" adds the whole
  // remote file after it, "Overwrite" or nothing replaces it (only once the transfer was
  // confirmed), any other answer skips the transfer.
  TFtpOutcome Download(std::string_view remoteFile, std::string_view localFile);
  // STOR localFile as remoteFile; over an existing non-empty remote file the same question:
  // "Resume" continues it (REST), "Append" uses APPE.
  TFtpOutcome Upload(std::string_view localFile, std::string_view remoteFile);
  // LIST (with FileMask) into Files and Directories, or from the directory cache.
  TFtpOutcome List();
  // Looks Name up in Files (ASCII case-insensitive); false (Info.FileName empty) when absent.
  bool FindFile(std::string_view name, MFtpFileInfo& info) const;
  // A transfer command (RETR, STOR) whose data connection runs between this server and
  // another one, set up before with PASV or PORT through Quote: no data passes here. Its 1xx
  // and its final reply are awaited, the final one for up to `finalTimeOut` seconds. A refusal
  // fails with errRefusedFile, a failed transfer with errDataConnection; Cancel aborts it.
  // Used by TServerCopy (server_copy.h).
  TFtpOutcome Relay(std::string_view command, std::int32_t finalTimeOut);
  // The running relay's 1xx has come: the server has begun its side of the transfer.
  bool RelayStarted() const;
  // The control connection's peer as dotted text (where a data connection to this server goes).
  std::string PeerAddress() const { return control_.GetRemoteAddress(); }

  std::string RemoteFile;
  // On the data connection since it opened, as on the wire (an ASCII upload sends more bytes
  // than its file holds).
  std::int64_t BytesTransferred = 0;
  std::int64_t UploadSize = 0;
  std::int64_t RemoteSize = 0;  // from SIZE; 0 when not known
  std::int64_t RestartOffset = 0;
  TMFtpFileInfoList Files, Directories;  // of the last finished listing
  std::vector<std::string> RawListing;   // its lines as received
  bool FromCache() const { return fromCache_; }

  support::TEventLoop& Loop() const { return loop_; }

 protected:
  // The control connection as the steps see it; the fuzz target of the reply steps replaces
  // it with a transport in memory (tests/fuzz/ftp_session_fuzz.cpp).
  virtual bool ControlOpen() const;
  virtual void WriteControl(const std::string& bytes);
  virtual void CloseControl();  // the loss handling (ConnectionLost) follows
  bool ReceiveBytes(std::string_view received);

  // Sending and finishing (ftp.cpp).
  // Sends a command whose final reply goes to the running operation, awaited under the
  // step name `step`.
  bool SendLine(const std::string& command, const char* step);
  // The one place a step changes (nullptr: no reply awaited); traced by OnStepChange.
  void SetStep(const char* step);
  void Finish();
  bool StartOperation(TFtpOperation operation);
  // Pumps the loop while an operation runs (only in synchronous mode unless `always`).
  void WaitWhileBusy(bool always = false);
  void AbandonOperation();
  // Both fire at once, except inside a public call, whose outcome must reach the caller
  // only after the call returned: then they are deferred to the loop, and later ones queue
  // behind them, so that events always arrive in the order they were raised.
  void Info(FtpInfo info, std::string text = {});
  // `systemError`: the WinSock number or errno behind the error, for the outcome.
  void Error(FtpError error, std::string text = {}, int systemError = 0);
  void Fail(FtpError error, std::string text = {}, int systemError = 0);
  bool CheckSocketError(std::uint16_t code);
  std::string AskNeed(TMFtpInfoNeeded need, std::string current);

  // Connecting and losing the connection (ftp_connect.cpp).
  void StartConnect();
  void ConnectionAttempt();
  void HostResolved();
  void SocketConnected();
  void ConnectionLost();
  void PrepareReconnect();
  void ReconnectWaitOver();
  void AnnounceLossNow();
  void EndRunningOperation();
  void Finished(TFtpOperation operation, TFtpOp* ended);

  // Commands (ftp_commands.cpp; their steps are in ops/command_ops).
  void KeepAliveTick();
  std::string ReplyDirectory(const std::string& reply) const;

  // Transfers and listings (ftp_transfers.cpp; their steps are the operations in ops/).
  void StartDownload(std::string_view remoteFile, std::string_view localFile);
  void StartUpload(std::string_view localFile, std::string_view remoteFile);
  void StartList();
  void StartKeepAliveList();

  // The running operation object: it receives the replies to what it sent.
  void OperationReply(const std::string& reply);
  void RestartReplyDeadline();

 private:
  // Marks the span of a public call (not its synchronous wait).
  class TCallScope {
   public:
    explicit TCallScope(TMFtp& ftp) : ftp_(ftp) { ++ftp_.callDepth_; }
    ~TCallScope() { --ftp_.callDepth_; }
    TCallScope(const TCallScope&) = delete;
    TCallScope& operator=(const TCallScope&) = delete;

   private:
    TMFtp& ftp_;
  };

  void Deliver(std::function<void()> fire);
  void FlushDeferred();
  void FireInfo(FtpInfo info, const std::string& text);
  // The outcome of the caller's operation: begun, then delivered once (posted to the loop).
  void BeginOutcome();
  void RefuseOutcome(const char* text);
  void DeliverOutcome();
  void FireOutcome();
  void ConnectAttemptOver();
  void FireError(FtpError error, const std::string& text);
  void DataAvailable();
  void FlushOutgoing();
  void CloseQuietly();
  void StartChangeDir(std::string_view dir);
  void HandleLine(const std::string& line);
  void HandleMessage(const TSocketMessage& message);
  // The session's side of running an operation object.
  friend class TFtpOp;
  template <typename TOp, typename... TArgs>
  std::shared_ptr<TOp> Run(TArgs&&... args);
  void DropOperation();
  std::string ControlLocalAddress() { return control_.GetLocalAddress(); }
  std::string ControlRemoteAddress() { return control_.GetRemoteAddress(); }
  // Telnet IP and the synch before ABOR; false when the connection failed (reported).
  bool SendSynch();
  void ReplyDeadlinePassed();

  support::TEventLoop& loop_;
  TMSocket control_;
  support::TTimer keepAlive_;
  TDeadline replyDeadline_;
  support::TTimer reconnectWait_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();

  std::string server_;
  int callDepth_ = 0;
  bool asynchronous_ = true;
  int noopIntervalMs_ = 120000;
  bool connected_ = false;
  bool loggedIn_ = false;
  bool busy_ = false;
  TFtpOperation pending_ = TFtpOperation::None;
  const char* step_ = nullptr;  // the awaited reply's step name; nullptr when none
  TFtpReplyReader reader_;
  // The lines of the multi-line reply being read, up to its final line (FEAT, MLST).
  std::vector<std::string> replyLines_;
  TFtpFeatures features_;
  bool readingReplies_ = false;
  bool canResume_ = false;
  bool quitRequested_ = false;
  bool quitConfirmed_ = false;  // the server answered QUIT with 2xx
  bool reconnecting_ = false;
  bool preparingReconnect_ = false;
  bool reconnectWaiting_ = false;
  bool announceLoss_ = false;
  std::int32_t reconnectCounter_ = 0;
  bool usingProxy_ = false;
  std::string savedDirectory_;
  std::string lastErrorText_;
  int lastErrorCode_ = 0;
  TFtpOutcome outcome_;
  bool outcomeDue_ = false;    // the caller's operation has not delivered its outcome yet
  bool connectDue_ = false;    // Connect's outcome waits for the login or its failure
  bool outcomeQueued_ = false;  // the outcome waits in deferred_
  // Events raised inside a public call, and those raised after them, until flushed.
  std::deque<std::function<void()>> deferred_;
  bool flushPosted_ = false;
  const std::string* judgedReply_ = nullptr;  // the final reply a step is judging
  bool operationOk_ = true;
  std::string outgoing_;  // the rest of a command the socket could not take at once
  bool restoringDirectory_ = false;
  bool typeDetected_ = false;  // ServerType was found at login, not set by the user
  std::string addressText_;
  std::shared_ptr<TTlsContext> tls_;  // this connection's, when TLS was asked for
  bool protectedData_ = false;        // PROT P accepted: data connections use TLS
  support::Clock::time_point connectStart_;  // of the TCP connect of the current attempt
  std::array<TInfoListener, 16> infoListeners_;
  std::array<TErrorListener, 16> errorListeners_;

  bool fromCache_ = false;
  bool finishPosted_ = false;
  // The running operation, kept until the next one starts or the session ends (a step
  // that pumped the loop may still be on the stack when it finished).
  std::shared_ptr<TFtpOp> operation_;
};

}  // namespace engine
