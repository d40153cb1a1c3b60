#pragma once
// TRawTransfer: the step sequence every transfer and listing shares: TYPE (skipped when the
// session's LastType matches), the operation's own steps (SIZE and the resume question),
// PASV or PORT, REST when continuing, the transfer command, then the data until the
// connection ends and the final reply; the finish needs both. A data connection that fails
// fails the transfer alone: the session stays usable when its control connection is fine. Also the abort (bounded: an ABOR
// never answered closes the connections after a short grace) and the pacing of downloads and
// uploads under BandwidthLimit. Downloads, uploads and listings derive from it and fill in
// the hooks.
// Tests: tests/engine/ftp_transfer*_test.cpp (through TMFtp)
#include <cstdint>
#include <memory>
#include <string>

#include "engine/bandwidth_pacer.h"
#include "engine/data_connection.h"
#include "engine/deadline.h"
#include "engine/ops/ftp_op.h"
#include "engine/transfer_file.h"
#include "support/event_loop.h"

namespace engine {

class TRawTransfer : public TFtpOp {
 public:
  explicit TRawTransfer(TMFtp& ftp);

  void Reply(const std::string& reply) final;
  void Cancel() final;  // the abort
  void Drop() override;

 protected:
  // TYPE `type`, then TypeSet.
  void Begin(const std::string& type);
  // PASV or PORT, REST when RestartAt() is not 0, the command, the data.
  void OpenData();
  // The operation's own step (SIZE): its reply goes to OwnReply.
  void SendOwn(const std::string& command, const char* step);
  // The transfer command (after REST, or without it once REST was refused).
  void SendCommand();
  // Ends the operation after a refusal; the data sockets and the local file are dropped.
  void Refuse(FtpError error, const char* text, int systemError = 0);
  // Left out by the resume question or "Nothing to do": only the ready event.
  void Skip();
  // The data connection is over on our side (uploads close it themselves).
  void DataDone();
  void PartDone();
  // Fails the transfer, not the session: the control connection's reply still due is
  // awaited (within its deadline) and judged by AfterDataFailure.
  void DataSocketFailed(std::uint16_t code);
  void DataProgress();
  // Under a bandwidth limit, true when the next step must wait: a timer then goes on with
  // it (Writable or the next read), and meanwhile nothing watches the socket.
  bool Pausing();

  // Hooks.
  virtual void TypeSet() { OpenData(); }
  virtual void OwnReply(const std::string&) {}
  virtual const char* OwnStepName() const { return "SIZE"; }
  virtual std::string Command() const = 0;
  virtual const char* CommandName() const = 0;
  // The transfer command refused (not 1xx or 2xx): true when the hook went on otherwise.
  virtual bool CommandRefused(const std::string&) { return false; }
  // REST n refused: the default fails the transfer.
  virtual void RestRefused() { Refuse(FtpError::errResume, "Failed to resume"); }
  virtual bool Paced() const { return false; }  // BandwidthLimit applies
  virtual void Prepare() {}       // before the command leaves
  virtual void CommandSent() {}   // right after
  virtual void Preliminary(const std::string&) {}  // a 1xx to the command
  virtual void FinalReply() { PartDone(); }         // its 2xx
  virtual bool Sends() const { return false; }
  virtual void Writable() {}
  virtual void Opened() {}
  virtual void Received(const char*, std::size_t) {}
  virtual void Drained() {}   // the server ended the data connection
  virtual void Complete() {}  // data and final reply are both in, without an abort
  virtual void CloseData() { data_.Close(); }

  std::int64_t restartAt_ = 0;
  TDataConnection data_;
  TTransferFile localFile_;
  // Reads and upload chunks of this size (with 32 KiB a download ran up to 1.4 times curl's
  // time).
  static constexpr std::size_t kDataBuffer = 256 * 1024;
  std::unique_ptr<char[]> buffer_;  // kDataBuffer bytes once the data connection is set up
  TBandwidthPacer pacer_;
  bool dataClosed_ = false;
  bool replyDone_ = false;
  bool commandSent_ = false;
  bool aborting_ = false;

 private:
  enum class TStep { None, Type, Own, Port, Eprt, Pasv, Epsv, Rest, Command, Abort };
  // Every step change of a transfer passes here, named for the session's trace.
  bool Go(TStep step, const std::string& command);
  const char* StepName(TStep step) const;
  void PasvReply(const std::string& reply);
  void EpsvReply(const std::string& reply);
  void EprtReply(const std::string& reply);
  // EPSV and EPRT: when announced, and always on an IPv6 control connection (PASV and PORT
  // carry IPv4 addresses only).
  bool Extended(bool announced) const;
  void ConnectData(std::uint16_t port);
  void CommandReply(const std::string& reply);
  void AbortReply(const std::string& reply);
  void AfterDataFailure(const std::string& reply);
  void DataReady();
  void PauseOver();
  void AbortUnanswered();
  void Bind();
  void DataOpened();
  void DataFailed(std::uint16_t code);
  void DataReadable();
  void DataEnded();
  void DataStalled();
  // A data handler runs with the operation kept alive, whatever the handler's events do.
  template <typename F>
  auto Guarded(F f) {
    return [this, f](auto&&... args) {
      const std::shared_ptr<TFtpOp> keep = shared_from_this();
      (this->*f)(args...);
    };
  }

  TStep step_ = TStep::None;
  std::string listenAddress_;  // active mode: where the listener waits
  std::uint16_t listenPort_ = 0;
  int abortRepliesDue_ = 0;
  // The data connection failed while a reply was due: the failure waits for it.
  bool dataFailed_ = false;
  std::string dataFailure_;
  std::uint16_t dataFailureCode_ = 0;
  support::TTimer pause_;   // one-shot: the end of a pause under the bandwidth limit
  TDeadline abortGrace_;
};

}  // namespace engine
