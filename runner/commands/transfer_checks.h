#pragma once
// What may follow a confirmed transfer: the remote file's time set to the local one's with
// MFMT after an upload (SETREMOTETIMEON), and the server's hash of the file compared with the
// local file's (HASHCHECKON: HASH with the algorithm the server offers, else XSHA256, XMD5,
// XCRC). Both are off by default, and both use only what the server announced in FEAT. A
// hash that differs fails the transfer and names the file; a server without a hash command,
// or a hash that cannot be had, is a line and no failure.
// Tests: tests/commands/transfer_checks_test.cpp
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/ftp_features.h"
#include "engine/ftp_outcome.h"
#include "runner/commands/file_hash.h"
#include "runner/commands/statement_table.h"

namespace runner_commands {

struct THashCommand {
  std::string opts;  // "OPTS HASH SHA-256" when the algorithm must be chosen first; else empty
  std::string verb;  // "HASH", "XSHA256", "XMD5", "XCRC"
  THashKind kind = THashKind::Sha256;
};
// The hash command a server offers, the strongest first; nullopt when it offers none we read.
std::optional<THashCommand> ChooseHashCommand(const engine::TFtpFeatures& features);
// The hash in a reply ("213 SHA-256 0-99 <hex> name", "250 <hex>"): the first word of the
// length `kind` gives that is all hex digits, in lower case.
std::optional<std::string> HashInReply(std::string_view reply, THashKind kind);

// Runs the checks that are on after the transfer that gave `outcome` (returned unchanged
// unless a hash differs). `append`: the transfer added to an existing file, whose hash
// cannot match.
engine::TFtpOutcome CheckTransfer(const TStatementCall& call, engine::TFtpOutcome outcome, const std::string& local,
                                  std::string_view remote, bool upload, bool append);

}  // namespace runner_commands
