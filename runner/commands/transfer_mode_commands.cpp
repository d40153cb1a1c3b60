// The transfer mode (ASCII, BINARY) and the case forcing of uploaded names. The mode goes to
// the engine at once and again before every transfer; the forcing changes remote names of
// uploads only, never local names.
#include "runner/commands/ftp_family.h"
#include "runner/commands/transfer_helpers.h"

namespace runner_commands {

using support::TKeyword;

namespace {

void SetMode(const TStatementCall& call, bool binary) {
  TFtpConnection& ftp = Ftp(call);
  ftp.TransferBinary = binary;
  call.runner.WriteTranscript(runner::TranscriptKind::trExecution,
                              binary ? "   ---> BINARY transfer on!" : "   ---> ASCII transfer on!");
  call.runner.Success = true;
  SetTransferMode(ftp);
  call.runner.PumpMessages();
}

void ASCII(const TStatementCall& call) { SetMode(call, false); }
void BINARY(const TStatementCall& call) { SetMode(call, true); }

void FORCELOWERON(const TStatementCall& call) {
  Ftp(call).ForceLower = true;
  Ftp(call).ForceUpper = false;
}
void FORCELOWEROFF(const TStatementCall& call) { Ftp(call).ForceLower = false; }
void FORCEUPPERON(const TStatementCall& call) {
  Ftp(call).ForceUpper = true;
  Ftp(call).ForceLower = false;
}
void FORCEUPPEROFF(const TStatementCall& call) { Ftp(call).ForceUpper = false; }

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::ASCII, .run = ASCII},
    {.keyword = TKeyword::BINARY, .run = BINARY},
    {.keyword = TKeyword::FORCELOWERON, .run = FORCELOWERON},
    {.keyword = TKeyword::FORCELOWEROFF, .run = FORCELOWEROFF},
    {.keyword = TKeyword::FORCEUPPERON, .run = FORCEUPPERON},
    {.keyword = TKeyword::FORCEUPPEROFF, .run = FORCEUPPEROFF},
};

}  // namespace

std::span<const TStatementRow> TransferModeStatements() { return kRows; }

}  // namespace runner_commands
