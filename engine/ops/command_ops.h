#pragma once
// The operations of one or two commands: CWD or CDUP (then PWD when the reply names no
// directory), MKD, DELE and raw commands, RMD, RNFR and RNTO, QUIT and the keep-alive's
// NOOP. Each sends, judges its replies and finishes; the finish fires the operation's own
// event through the session.
// Tests: tests/engine/ftp_commands_test.cpp, ftp_keepalive_test.cpp, ftp_outcome_test.cpp
#include <string>

#include "engine/ops/ftp_op.h"

namespace engine {

// CWD `dir` or CDUP, then PWD unless the reply quotes the new directory.
class TChangeDirOp final : public TFtpOp {
 public:
  using TFtpOp::TFtpOp;
  void Start(const std::string& command, const char* step);
  void Reply(const std::string& reply) override;

 private:
  enum class TStep { Cwd, Pwd };
  TStep step_ = TStep::Cwd;
};

// One command whose 2xx is success: MKD, DELE, a raw command. The reply is kept in
// LastLineRecv and LastValue.
class TCommandOp final : public TFtpOp {
 public:
  using TFtpOp::TFtpOp;
  void Start(const std::string& command, const char* step) { Send(command, step); }
  void Reply(const std::string& reply) override;
};

// RMD; the removed directory's cache files go with it.
class TRemoveDirOp final : public TFtpOp {
 public:
  using TFtpOp::TFtpOp;
  void Start(const std::string& name);
  void Reply(const std::string& reply) override;

 private:
  std::string name_;
};

class TRenameOp final : public TFtpOp {
 public:
  using TFtpOp::TFtpOp;
  void Start(const std::string& oldName, const std::string& newName);
  void Reply(const std::string& reply) override;

 private:
  enum class TStep { Rnfr, Rnto };
  TStep step_ = TStep::Rnfr;
  std::string newName_;
};

class TQuitOp final : public TFtpOp {
 public:
  using TFtpOp::TFtpOp;
  void Start() { Send("QUIT", "QUIT"); }
  void Reply(const std::string& reply) override;
};

// The keep-alive's NOOP: not the caller's operation, so no events and no outcome.
class TNoopOp final : public TFtpOp {
 public:
  using TFtpOp::TFtpOp;
  void Start() { Send("NOOP", "NOOP"); }
  void Reply(const std::string& reply) override;
};

}  // namespace engine
