// The transfer command of a copy between two servers: 1xx, then the final reply; the abort.
#include "engine/ops/relay_op.h"

#include "engine/ftp_reply.h"

namespace engine {

namespace {

constexpr const char* kTextRelayFailed = "Transfer failed";
constexpr const char* kTextRelayAborted = "Transfer aborted";

}  // namespace

void TRelayOp::Start(const std::string& command) {
  step_ = TStep::Command;
  Send(command, "relay");
}

void TRelayOp::Go(TStep step) {
  step_ = step;
  switch (step) {
    case TStep::Command:
    case TStep::Abort:
      Await(step == TStep::Command ? "relay" : "ABOR");
      return;
    case TStep::Final:
      // The data goes between the servers, so no progress restarts this: one wait for the
      // whole transfer.
      AwaitFor("relay final", finalTimeOut_);
      return;
  }
}

void TRelayOp::Reply(const std::string& reply) {
  switch (step_) {
    case TStep::Command:
      if (First(reply) == '1') {
        started_ = true;
        Go(TStep::Final);
        return;
      }
      // A refusal names the file's fault (errRefusedFile): the caller may try again.
      if (First(reply) != '2') Error(FtpError::errRefusedFile, kTextAccessDenied);
      Finish();
      return;
    case TStep::Final:
      if (First(reply) == '1') {
        Go(TStep::Final);
        return;
      }
      if (First(reply) != '2') Error(FtpError::errDataConnection, kTextRelayFailed);
      Finish();
      return;
    case TStep::Abort:
      if (First(reply) == '1' || --abortRepliesDue_ > 0) {
        Go(TStep::Abort);
        return;
      }
      Error(FtpError::errAborted, kTextRelayAborted);
      Finish();
      return;
  }
}

// Telnet IP and the synch, then ABOR. The command's own reply, when still due, and ABOR's
// reply both arrive here.
void TRelayOp::Cancel() {
  if (step_ == TStep::Abort || Ending()) return;
  abortRepliesDue_ = (Awaiting() ? 1 : 0) + 1;
  step_ = TStep::Abort;
  if (!SendSynch()) return;
  Send("ABOR", "ABOR");
}

}  // namespace engine
