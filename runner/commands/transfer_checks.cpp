/*
 * Carries out the transfer checks. Four statements set the SetRemoteTime and HashCheck flags on
 * the shared FTP connection, and CheckTransfer reads those flags with each transfer's outcome.
 * After a successful transfer on a live connection, it first sets the remote time for uploads. It
 * then picks a hash command from the FEAT features, asks the server, hashes the local file and
 * fails the outcome only on a mismatch. A hash step that cannot be done writes a line and leaves
 * the outcome as it was.
 */
#include "runner/commands/transfer_checks.h"

#include <sys/stat.h>

#include <vector>

#include "engine/mlsx_facts.h"
#include "runner/commands/ftp_family.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/transcript.h"
#include "support/text.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

// Always returns at least one part, since each separator starts a new one: empty text gives one
// empty string, and "a;;b" gives "a", "", "b".
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool HexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void Line(const TStatementCall& call, TranscriptKind kind, const std::string& text) {
  call.runner.WriteTranscript(kind, "   ---> " + text);
}

// The number of hex digits in each algorithm's digest; HashInReply keeps only words of this
// length, e.g. 64 for SHA-256.
size_t HexLength(THashKind kind) {
  switch (kind) {
    case THashKind::Sha256: return 64;
    case THashKind::Sha1: return 40;
    case THashKind::Md5: return 32;
    case THashKind::Crc32: return 8;
  }
  return 0;
}

void SetRemoteTime(const TStatementCall& call, const std::string& local, std::string_view remote) {
  TFtpConnection& ftp = Ftp(call);
  // Without MFMT in FEAT the upload still counts as done; only a line is written.
  if (!ftp.FTP.Features().Mfmt) {
    Line(call, TranscriptKind::trExecution, "The server cannot set file times (no MFMT): " + std::string(remote));
    return;
  }
  struct stat st {};
  // A local file that cannot be stat'ed is skipped without a line.
  if (::stat(local.c_str(), &st) != 0) return;
  const support::Status set =
      ftp.FTP.Quote("MFMT " + engine::MlsxTimeText(static_cast<long long>(st.st_mtime)) + " " + std::string(remote));
  if (!set) Line(call, TranscriptKind::trAlways, "The time of " + std::string(remote) + " was not set: " + set.Error().Message);
}

// The transfer's outcome, failed when the server's hash differs from the local file's.
engine::TFtpOutcome CompareHash(const TStatementCall& call, engine::TFtpOutcome outcome, const std::string& local,
                                std::string_view remote) {
  TFtpConnection& ftp = Ftp(call);
  const std::string name(remote);
  const std::optional<THashCommand> command = ChooseHashCommand(ftp.FTP.Features());
  if (!command) {
    Line(call, TranscriptKind::trExecution, "The server offers no hash command: " + name + " not checked");
    return outcome;
  }
  // When the chosen algorithm is not the server's current one, OPTS must be accepted first, or the
  // HASH reply would be of another algorithm.
  if (!command->opts.empty() && !ftp.FTP.Quote(command->opts)) {
    Line(call, TranscriptKind::trExecution, "The server refused " + command->opts + ": " + name + " not checked");
    return outcome;
  }
  const support::Status asked = ftp.FTP.Quote(command->verb + " " + name);
  // The hash is looked for only in the reply of a command that succeeded.
  const std::optional<std::string> theirs = asked ? HashInReply(ftp.FTP.TransactionReply, command->kind) : std::nullopt;
  if (!theirs) {
    Line(call, TranscriptKind::trExecution,
         "No " + std::string(HashName(command->kind)) + " hash of " + name + " from the server: not checked");
    return outcome;
  }
  const std::optional<std::string> ours = LocalFileHash(local, command->kind);
  if (!ours) {
    Line(call, TranscriptKind::trExecution, "The local file " + local + " cannot be read: not checked");
    return outcome;
  }
  if (*ours == *theirs) {
    Line(call, TranscriptKind::trExecution, std::string(HashName(command->kind)) + " of " + name + " matches");
    return outcome;
  }
  // Only a mismatch changes the outcome; its other fields are kept.
  outcome.Ok = false;
  outcome.Text = "Hash check failed: the server's " + std::string(HashName(command->kind)) + " of " + name +
                 " differs from the local file's";
  return outcome;
}

// Sets one bool member of the connection, chosen by member pointer, for later transfers, and
// writes the confirming line.
void Switch(const TStatementCall& call, bool TFtpConnection::*setting, bool on, const std::string& text) {
  Ftp(call).*setting = on;
  Line(call, TranscriptKind::trExecution, text);
}

void SetRemoteTimeOn(const TStatementCall& call) {
  Switch(call, &TFtpConnection::SetRemoteTime, true, "Remote file times will be set after uploads");
}
void SetRemoteTimeOff(const TStatementCall& call) {
  Switch(call, &TFtpConnection::SetRemoteTime, false, "Remote file times are left to the server");
}
void HashCheckOn(const TStatementCall& call) {
  Switch(call, &TFtpConnection::HashCheck, true, "Transfers will be checked by hash");
}
void HashCheckOff(const TStatementCall& call) {
  Switch(call, &TFtpConnection::HashCheck, false, "Transfers are not checked by hash");
}

// The rows of the four switch statements; none of them reads its argument.
constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::SETREMOTETIMEON, .run = SetRemoteTimeOn},
    {.keyword = TKeyword::SETREMOTETIMEOFF, .run = SetRemoteTimeOff},
    {.keyword = TKeyword::HASHCHECKON, .run = HashCheckOn},
    {.keyword = TKeyword::HASHCHECKOFF, .run = HashCheckOff},
};

}  // namespace

std::optional<THashCommand> ChooseHashCommand(const engine::TFtpFeatures& features) {
  if (features.Hash) {
    struct TOffer {
      THashKind kind;
      bool listed = false, current = false;
    };
    // The order here is the preference: the first listed offer wins even if another is marked
    // current, so "MD5*;SHA-256" gives SHA-256 with "OPTS HASH SHA-256".
    std::vector<TOffer> offers = {{THashKind::Sha256}, {THashKind::Sha1}, {THashKind::Md5}, {THashKind::Crc32}};
    for (const std::string& part : Split(features.HashAlgorithms, ';')) {
      std::string name = support::UpperCase(support::Trim(part));
      // A trailing '*' marks the algorithm the server has already selected, which needs no OPTS.
      const bool current = !name.empty() && name.back() == '*';
      if (current) name.pop_back();
      for (TOffer& offer : offers) {
        if (name != HashName(offer.kind)) continue;
        offer.listed = true;
        offer.current = current;
      }
    }
    for (const TOffer& offer : offers)
      if (offer.listed) {
        return THashCommand{.opts = offer.current ? "" : "OPTS HASH " + std::string(HashName(offer.kind)),
                            .verb = "HASH", .kind = offer.kind};
      }
  }
  // Without a usable HASH offer the X commands are tried, strongest first; none needs OPTS.
  if (features.XSha256) return THashCommand{.opts = "", .verb = "XSHA256", .kind = THashKind::Sha256};
  if (features.XMd5) return THashCommand{.opts = "", .verb = "XMD5", .kind = THashKind::Md5};
  if (features.XCrc) return THashCommand{.opts = "", .verb = "XCRC", .kind = THashKind::Crc32};
  return std::nullopt;
}

std::optional<std::string> HashInReply(std::string_view reply, THashKind kind) {
  const size_t length = HexLength(kind);
  // The first four characters, the reply code and its separator, are skipped; a reply of four
  // characters or fewer has no words.
  const std::string_view words = reply.size() > 4 ? reply.substr(4) : std::string_view();
  for (const std::string& word : Split(words, ' ')) {
    if (word.size() != length) continue;
    bool hex = true;
    for (char c : word) hex = hex && HexDigit(c);
    // Hex digits of either case are accepted; the word is returned in lower case.
    if (hex) return support::LowerCase(word);
  }
  return std::nullopt;
}

engine::TFtpOutcome CheckTransfer(const TStatementCall& call, engine::TFtpOutcome outcome, const std::string& local,
                                  std::string_view remote, bool upload, bool append) {
  TFtpConnection& ftp = Ftp(call);
  // A failed transfer or a dropped connection gets no checks and keeps its outcome.
  if (!outcome.Ok || !ftp.FTP.Connected()) return outcome;
  // The time is set before the hash check, and whatever happens it never changes the outcome.
  if (upload && ftp.SetRemoteTime) SetRemoteTime(call, local, remote);
  if (!ftp.HashCheck) return outcome;
  if (append || !ftp.TransferBinary) {
    // An appended file holds more than this transfer, and ASCII mode changes the line ends.
    Line(call, TranscriptKind::trExecution,
         std::string(remote) + (append ? " was appended to" : " went in ASCII mode") + ": not checked by hash");
    return outcome;
  }
  return CompareHash(call, std::move(outcome), local, remote);
}

std::span<const TStatementRow> TransferCheckStatements() { return kRows; }

}  // namespace runner_commands
