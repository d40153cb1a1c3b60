/*
 * Shared helpers for the FTP commands: connection checks, name and mask tests, transcript texts
 * for names and failures, and the remote size look-up. Commands reach the run's connection through
 * Ftp(call), and failures go through WriteFailure, which clears Success and writes a trAlways
 * line. TRemoteDirScope and TTransferScope change connection state for one command or one
 * transfer, and their destructors undo it. RemoteFileSize asks the server for one file's facts
 * first and falls back to a listing of the current directory.
 */
#include "runner/commands/transfer_helpers.h"

#include <vector>

#include "engine/ftp_paths.h"
#include "support/masks.h"
#include "support/text.h"

namespace runner_commands {

using runner::TranscriptKind;

std::uint16_t PortOf(const std::string& text) {
  long long port = 0;
  // Trimmed first, so " 2121 " gives 2121, while "0", "70000" or "ftp" all give 21.
  if (!support::TryParseInt(support::Trim(text), port) || port < 1 || port > 65535) return 21;
  return static_cast<std::uint16_t>(port);
}

TFtpConnection& Ftp(const TStatementCall& call) { return *call.state.Ftp; }

void WriteNotConnected(runner::TScriptOltavo& runner) {
  runner.Success = false;
  runner.WriteTranscript(TranscriptKind::trAlways, "   ---> Error: Not connected to a server!");
}

bool RequireConnection(const TStatementCall& call) {
  if (Ftp(call).FTP.Connected()) return true;
  WriteNotConnected(call.runner);
  return false;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  // An exact match is tested before the mask list is built, so a name that looks like a mask list,
  // such as "a;b", still matches itself.
  if (name == mask) return true;
  const std::vector<std::string> masks = support::BuildMaskList(mask);
  // A piece without wildcards names one file in any case: "readme" is README. (The mask test
  // gives a name without "." a trailing one, which such a piece would never match.)
  const std::string lower = support::LowerCase(std::string(name));
  for (const std::string& piece : masks)
    if (piece == lower) return true;
  return support::MatchesAnyMask(name, masks);
}

bool IsWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

std::string RemoteDirPart(std::string_view path) {
  const std::string dir = engine::RemotePathOf(engine::ToSlashes(path));
  return dir;
}

std::string RemoteNamePart(std::string_view path) { return engine::RemoteNameOf(path); }

std::optional<std::string> LocalNameOf(std::string_view remoteName) {
  // Each of these rejected names would point outside the target folder or at the folder itself.
  if (remoteName.empty() || remoteName == "." || remoteName == "..") return std::nullopt;
  if (remoteName.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
  // Control characters: a name holding them could rewrite the transcript on a terminal or
  // split a line of a list a script reads back.
  for (const char c : remoteName)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
  return std::string(remoteName);
}

std::string ShownName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // A tab (byte 9) is shown as \x09; printable bytes and bytes from 0x80 up are copied
    // unchanged.
    if (byte < 0x20 || byte == 0x7f)
      shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    else
      shown += c;
  }
  return shown + "\"";
}

std::string ForcedName(const TFtpConnection& ftp, std::string name) {
  // ForceLower is tested first, so it wins if both flags are ever set.
  if (ftp.ForceLower) return support::LowerCase(name);
  if (ftp.ForceUpper) return support::UpperCase(name);
  return name;
}

void SetTransferMode(TFtpConnection& ftp) {
  ftp.FTP.SetTransferMode(ftp.TransferBinary ? engine::TMFtpTransferType::BinaryTransfer
                                             : engine::TMFtpTransferType::AsciiTransfer);
}

void WriteModeLine(runner::TScriptOltavo& runner, const TFtpConnection& ftp) {
  runner.WriteTranscript(TranscriptKind::trExecution, ftp.TransferBinary ? "  ---> BINARY mode transfer: "
                                                                         : "  ---> ASCII mode transfer: ");
}

std::string OutcomeMessage(const engine::TFtpOutcome& outcome) {
  std::string text = outcome.Text.empty() ? std::string("Operation failed") : outcome.Text;
  // A text of "Transfer failed" with the reply "550 No access" gives "Transfer failed: 550 No
  // access". A reply already inside the text is not added twice.
  if (!outcome.Reply.empty() && text.find(outcome.Reply) == std::string::npos) text += ": " + outcome.Reply;
  return text;
}

void WriteFailure(runner::TScriptOltavo& runner, const std::string& text) {
  runner.Success = false;
  runner.WriteTranscript(TranscriptKind::trAlways, "   ---> " + text);
}

void ReportFailure(runner::TScriptOltavo& runner, const std::string& prefix, const engine::TFtpOutcome& outcome) {
  WriteFailure(runner, prefix + OutcomeMessage(outcome));
}

std::string ServerDirectory(engine::TZrNMFTP& ftp) {
  std::string dir = ftp.GetCurrentDirectory();
  // PWD is sent only when connected, and only when the engine has no directory.
  if (dir.empty() && ftp.Connected() && ftp.Quote("PWD")) dir = engine::QuotedDirectory(ftp.LastLineRecv);
  // "/pub/" becomes "/pub", while "/" stays as it is.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

TRemoteDirScope::TRemoteDirScope(const TStatementCall& call, std::string_view remoteArgument)
    : call_(call), name_(RemoteNamePart(remoteArgument)) {
  // A plain name such as "x.zip" makes no change, so previous_ stays empty and the destructor does
  // nothing.
  if (remoteArgument.find('/') == std::string_view::npos) {
    name_ = std::string(remoteArgument);
    return;
  }
  engine::TZrNMFTP& ftp = Ftp(call).FTP;
  // Where the server is now is where the command must come back to.
  std::string previous = ServerDirectory(ftp);
  const std::string target = RemoteDirPart(remoteArgument);
  const engine::TFtpOutcome changed = ftp.ChangeDirectory(target);
  if (!changed.Ok) {
    ok_ = false;
    ReportFailure(call.runner, "Error: Unable to change the remote directory to " + target + ": ", changed);
    return;
  }
  // Set only after the change succeeded, so a refused change is never undone.
  previous_ = previous;
}

TRemoteDirScope::~TRemoteDirScope() {
  if (previous_.empty()) return;
  engine::TZrNMFTP& ftp = Ftp(call_).FTP;
  // After a disconnect or the end of the run, going back is skipped and nothing is reported.
  if (!ftp.Connected() || call_.runner.Finished()) return;
  const engine::TFtpOutcome back = ftp.ChangeDirectory(previous_);
  if (back.Ok) return;
  try {
    ReportFailure(call_.runner, "Error: Unable to change back to the remote directory " + previous_ + ": ", back);
  } catch (const std::exception&) {
    // A destructor must not throw; the failed change already set Success false.
  }
}

TTransferScope::TTransferScope(TFtpConnection& ftp, bool append, bool resume, std::int64_t resumeOffset)
    : ftp_(ftp) {
  // These answers apply until the destructor clears them.
  ftp_.AnswerAppend = append;
  ftp_.AnswerResume = resume;
  ftp_.ResumeOffset = resumeOffset;
}

TTransferScope::~TTransferScope() {
  // Runs however the transfer ended, including by an exception, so the next transfer starts with
  // no answers and no armed timeout.
  ftp_.AnswerAppend = ftp_.AnswerResume = false;
  ftp_.ResumeOffset = 0;
  ftp_.DisarmTransferTimeout();
}

std::optional<std::int64_t> RemoteFileSize(TFtpConnection& connection, std::string_view name) {
  engine::TZrNMFTP& ftp = connection.FTP;
  // One file's facts without a listing; anything MLST does not answer plainly is listed.
  if (name.find_first_of("*?") == std::string_view::npos) {
    const std::optional<engine::TMlsxFacts> facts = ftp.Facts(name);
    // Only an entry MLST calls a file, with a size that fits int64, is used. A directory or a
    // missing size falls through to the listing.
    if (facts && facts->Type == "file" && facts->Size && *facts->Size <= static_cast<std::uint64_t>(INT64_MAX))
      return static_cast<std::int64_t>(*facts->Size);
  }
  if (!ftp.ListDirectory("").Ok) return std::nullopt;
  int found = -1;
  // This exact-name pass runs before the mask pass, so for "a.txt" an exact entry wins over an
  // earlier "A.TXT" that only matches as a mask.
  for (int i = 0; i < ftp.Files.Count() && found < 0; ++i)
    if (ftp.Files.Item(i).FileName == name) found = i;
  for (int i = 0; i < ftp.Files.Count() && found < 0; ++i)
    if (MatchesMask(ftp.Files.Item(i).FileName, name)) found = i;
  if (found < 0) return std::nullopt;
  const auto size = engine::SizeValue(ftp.Files.Item(found).Size);
  // A size that cannot be read, or that does not fit int64, gives nullopt just as a missing entry
  // does.
  if (!size || *size > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<std::int64_t>(*size);
}

}  // namespace runner_commands
