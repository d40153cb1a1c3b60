#pragma once
// What the FTP commands share: the connection check, the mask test, remote path parts, the
// remote directory a command works in for its duration, the remote size look-up, the mode
// line, the case forcing of uploaded names, the safety test of names that become local files
// and the text of a failed operation.
// Tests: tests/commands/transfer_helpers_test.cpp
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ftp_outcome.h"
#include "runner/commands/ftp_connection.h"
#include "runner/commands/statement_table.h"

namespace runner_commands {

// A port setting's value: 21 when the text is not an integer from 1 to 65535.
std::uint16_t PortOf(const std::string& text);

// The run's FTP connection.
TFtpConnection& Ftp(const TStatementCall& call);
// True when connected; otherwise Success false and "   ---> Error: Not connected to a server!".
bool RequireConnection(const TStatementCall& call);
void WriteNotConnected(runner::TScriptOltavo& runner);

// Exact name, or the ";"-separated masks matched on the lower-cased name (a name without "."
// gets one, so "*.*" matches it); "readme" matches README; an empty mask matches everything.
bool MatchesMask(std::string_view name, std::string_view mask);
bool IsWildcard(std::string_view text);

// /pub/a/x.zip: "/pub/a" and "x.zip"; /x.zip: "/"; a/x.zip: "a".
std::string RemoteDirPart(std::string_view path);
std::string RemoteNamePart(std::string_view path);
// The local file name a remote entry is stored under; nullopt when the name is not a safe
// local name (empty, ".", "..", holding "/", "\" or a control character).
std::optional<std::string> LocalNameOf(std::string_view remoteName);
// A remote name for a transcript line: in double quotes, control characters as \xNN, so a
// hostile name can neither break the line nor steer a terminal.
std::string ShownName(std::string_view name);
// The name an upload gets: lower- or upper-cased as FORCELOWERON / FORCEUPPERON say.
std::string ForcedName(const TFtpConnection& ftp, std::string name);
// "  ---> BINARY mode transfer: " or "  ---> ASCII mode transfer: ".
void WriteModeLine(runner::TScriptOltavo& runner, const TFtpConnection& ftp);
// Pushes the run's transfer mode to the engine.
void SetTransferMode(TFtpConnection& ftp);

// The failure of an operation as one text: the engine's message and the server's reply.
std::string OutcomeMessage(const engine::TFtpOutcome& outcome);
// Success false and "   ---> " + text (trAlways).
void WriteFailure(runner::TScriptOltavo& runner, const std::string& text);
// Success false and "   ---> " + prefix + OutcomeMessage (trAlways).
void ReportFailure(runner::TScriptOltavo& runner, const std::string& prefix, const engine::TFtpOutcome& outcome);

// A remote argument with a directory ("/pub/a/*.zip"): the command works in that directory
// and comes back to the one it was in when it ends, the root included. A change that fails
// is reported (Success false) and the command must stop: Ok() is false.
class TRemoteDirScope {
 public:
  TRemoteDirScope(const TStatementCall& call, std::string_view remoteArgument);
  ~TRemoteDirScope();
  TRemoteDirScope(const TRemoteDirScope&) = delete;
  TRemoteDirScope& operator=(const TRemoteDirScope&) = delete;

  bool Ok() const { return ok_; }
  // The argument's name part (the whole argument when it has no directory).
  const std::string& Name() const { return name_; }

 private:
  const TStatementCall& call_;
  std::string name_;
  std::string previous_;  // empty: no change was made
  bool ok_ = true;
};

// The resume question's answers and the transfer guard hold for one transfer only: reset when
// the scope ends, however the transfer ended. The first form keeps the answers the caller set.
class TTransferScope {
 public:
  explicit TTransferScope(TFtpConnection& ftp) : ftp_(ftp) {}
  TTransferScope(TFtpConnection& ftp, bool append, bool resume, std::int64_t resumeOffset);
  ~TTransferScope();
  TTransferScope(const TTransferScope&) = delete;
  TTransferScope& operator=(const TTransferScope&) = delete;

 private:
  TFtpConnection& ftp_;
};

// The size of remote file `name` in the current directory, from a full listing: the entry of
// that exact name, else the first whose name matches it as a mask. nullopt when the listing
// failed or nothing matches.
std::optional<std::int64_t> RemoteFileSize(TFtpConnection& ftp, std::string_view name);
// The directory the server is in: the engine's, or PWD's answer when the engine lost it (a
// refused CWD leaves the engine without one; the server still knows). No trailing "/" but for
// the root; "" when neither tells.
std::string ServerDirectory(engine::TZrNMFTP& ftp);

}  // namespace runner_commands
