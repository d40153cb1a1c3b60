// REMOTE-EXEC: a command run on the FTP server through "SITE REXEC"; Success from its reply.
#include "engine/ftp_paths.h"
#include "runner/commands/system_family.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/text_routines.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

void RemoteExec(const TStatementCall& call) {
  const std::string command = runner::SplitTwoArgs(call.argument).first;
  if (!RequireConnection(call)) return;
  // The engine refuses such a line too; refusing here keeps the reason in the transcript.
  if (engine::HasLineBreak(command)) {
    WriteFailure(call.runner, "Error during remote-EXEC: the command holds a line break or NUL");
    return;
  }
  const support::Status done = Ftp(call).FTP.Quote("SITE REXEC " + command);
  if (!done) {
    WriteFailure(call.runner, "Error during remote-EXEC: " + done.Error().Message);
    return;
  }
  call.runner.Success = true;
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::REMOTE_EXEC, .run = RemoteExec},
};

}  // namespace

std::span<const TStatementRow> RemoteExecStatements() { return kRows; }

}  // namespace runner_commands
