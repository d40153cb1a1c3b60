#pragma once
// TUploadOp: an upload (STOR or APPE). SIZE tells whether the remote file exists; over an
// existing non-empty one the resume question decides: "Resume" continues it (REST),
// "Append" adds the whole local file with APPE, "Overwrite" (or nothing) replaces it with
// STOR. The sender sends until the socket would block and goes on at the next ready-to-send
// notice.
// Tests: tests/engine/ftp_transfer_test.cpp, ftp_transfer_peers_test.cpp
#include <cstdint>
#include <string>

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
  const char* RestRefused() const override { return "Failed to resume upload of file"; }
  void CommandSent() override;
  void FinalReply() override;
  bool Sends() const override { return true; }
  void Writable() override;
  void Opened() override;
  void CloseData() override;

  void Decide(bool sizeKnown);
  void Stor(bool resume);
  void End();
  void DrainTick();
  void FinishData();

  bool append_ = false;
  std::int64_t position_ = 0;  // of the next byte to hand to the socket
  // The part of buffer_ read from the file that the socket has not taken yet: a send that
  // takes only some of a chunk must not cost a second read of the file.
  std::size_t pendingAt_ = 0, pendingEnd_ = 0;
  // After the last send: the bytes the kernel still holds for the server, watched so that
  // the wait for the final reply starts over while they drain.
  support::TTimer drain_;
  int unsentBefore_ = 0;
};

}  // namespace engine
