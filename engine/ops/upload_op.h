#pragma once
// TUploadOp: an upload (STOR or APPE). SIZE tells whether the remote file exists; over an
// existing non-empty one the resume question decides: "Resume" continues it (REST),
// "Append" adds the whole local file with APPE, "Overwrite" (or nothing) replaces it with
// STOR. Resume is binary only. In ASCII, LF line ends are sent as CR LF. Nothing is sent
// before the server's 1xx to the command: a server that refuses the file (proftpd) may drop
// the session when data came first. The sender sends
// until the socket would block (or the bandwidth limit asks for a pause) and goes on at the
// next ready-to-send notice (or the pause's end).
// Tests: tests/engine/ftp_transfer_test.cpp, ftp_transfer_peers_test.cpp
#include <cstdint>
#include <string>

#include "engine/ascii_lines.h"
#include "engine/ops/raw_transfer.h"
#include "support/event_loop.h"

namespace engine {

class TUploadOp final : public TRawTransfer {
 public:
  explicit TUploadOp(TMFtp& ftp);
  void Start();  // from the session's TheFile and RemoteFile

 private:
  void TypeSet() override;
  void OwnReply(const std::string& reply) override;
  std::string Command() const override {
    return (append_ ? "APPE " : "STOR ") + ftp_.RemoteFile;
  }
  const char* CommandName() const override { return "STOR"; }
  void RestRefused() override;
  bool Paced() const override { return true; }
  void Preliminary(const std::string& reply) override;
  void FinalReply() override;
  bool Sends() const override { return true; }
  void Writable() override;
  void Opened() override;
  void CloseData() override;

  void Decide(bool sizeKnown);
  void Stor(bool resume);
  bool ReadChunk();
  void End();
  void DrainTick();
  void FinishData();

  bool append_ = false;
  bool goAhead_ = false;  // the server's 1xx to the command came
  bool ascii_ = false;
  TAsciiSender lineEnds_;
  std::string text_;  // a chunk of the file with CR LF line ends
  std::int64_t position_ = 0;  // of the next byte to read from the file
  // The part of the last chunk (in buffer_ or text_) that the socket has not taken yet: a
  // send that takes only some of a chunk must not cost a second read of the file.
  const char* pending_ = nullptr;
  std::size_t pendingAt_ = 0, pendingEnd_ = 0;
  // After the last send: the bytes the kernel still holds for the server, watched so that
  // the wait for the final reply starts over while they drain.
  support::TTimer drain_;
  int unsentBefore_ = 0;
  bool awaitServer_ = false;  // TLS: the server's close or final reply ends the data
};

}  // namespace engine
