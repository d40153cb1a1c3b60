#pragma once
// TRelayOp: a transfer command whose data connection runs between this server and another
// one (a copy from server to server; PASV or PORT were set up before). No data passes here:
// the operation awaits the command's preliminary 1xx, then its final reply, which may come
// long after (the transfer takes as long as it takes, and we see none of its progress). The
// abort sends ABOR and awaits both replies still due, so none is left to answer a later
// command.
// Tests: tests/engine/server_copy_test.cpp (through TServerCopy and TMFtp::Relay)
#include <cstdint>
#include <string>

#include "engine/ops/ftp_op.h"

namespace engine {

class TRelayOp final : public TFtpOp {
 public:
  // `finalTimeOut`: seconds the final reply may take after the 1xx.
  TRelayOp(TMFtp& ftp, std::int32_t finalTimeOut) : TFtpOp(ftp), finalTimeOut_(finalTimeOut) {}

  void Start(const std::string& command);
  void Reply(const std::string& reply) override;
  void Cancel() override;
  // The 1xx came: the server is transferring.
  bool Started() const { return started_; }

 private:
  enum class TStep { Command, Final, Abort };
  void Go(TStep step);

  std::int32_t finalTimeOut_;
  TStep step_ = TStep::Command;
  bool started_ = false;
  int abortRepliesDue_ = 0;
};

}  // namespace engine
