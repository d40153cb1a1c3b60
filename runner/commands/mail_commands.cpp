// The mail commands: recipients and attachments are collected for the next SENDEMAIL, which
// writes the message, sends it while the loop goes on, and empties the collection whether the
// message went out or not (a failed message is not sent again by a second SENDEMAIL).
#include <sys/stat.h>

#include <ctime>
#include <optional>

#include "mail/mime_message.h"
#include "mail/smtp_client.h"
#include "runner/commands/mail_family.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/local_files.h"
#include "runner/core/runner_error.h"
#include "runner/core/text_routines.h"
#include "runner/ui/front_end.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

constexpr const char kQ = '"';
// Used by PortOf whenever EmailPort is empty, not a whole number, or outside 1 to 65535.
constexpr std::uint16_t kDefaultPort = 25;
// Sender, sender name, subject and server are cut to this many characters before use; the body is
// passed whole.
constexpr size_t kMaxSetting = 255;

// Which recipient text a command adds to, and the words of its lines.
struct TRecipientKind {
  // Points at the draft's To, Cc or Bcc text; AddRecipient reaches the chosen one with .* so the
  // three recipient commands share one body.
  std::string TMailDraft::*list;
  const char* added;   // after «Added "address"»
  const char* refused;  // after «Unable to add "address"»
};

constexpr TRecipientKind kTo{&TMailDraft::To, " as Recipient of an email message... !",
                             " as Recipient of the email message... !"};
constexpr TRecipientKind kCc{&TMailDraft::Cc, " as a CC Recipient of an email message... !",
                             " as a CC Recipient of the email message... !"};
constexpr TRecipientKind kBcc{&TMailDraft::Bcc, " as a Blind CC Recipient of an email message... !",
                              " as a Blind CC Recipient of the email message... !"};

std::string Quoted(const std::string& text) { return kQ + text + kQ; }

// Every failed mail command ends here: Success false and two lines written with trAlways, unlike
// the trExecution lines of a success.
void WriteRefusal(runner::TScriptOltavo& runner, const std::string& line, const std::string& message) {
  runner.Success = false;
  runner.WriteTranscript(TranscriptKind::trAlways, line);
  runner.WriteTranscript(TranscriptKind::trAlways, "           Error message: " + message);
}

void AddRecipient(const TStatementCall& c, const TRecipientKind& kind) {
  const auto [address, name] = runner::SplitTwoArgs(c.argument);
  // "|" separates the entries of the text: inside one it would split it in two.
  if (address.find('|') != std::string::npos || name.find('|') != std::string::npos)
    return WriteRefusal(c.runner, "   ---> *** Unable to add " + Quoted(address) + kind.refused,
                        "A recipient cannot hold \"|\"");
  std::string& list = c.state.Mail.*kind.list;
  // Entries are joined with "|" and no separator leads: adding A then B gives «A <a>|B <b>».
  if (!list.empty()) list += "|";
  list += name + " <" + address + ">";
  c.runner.Success = true;
  c.runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Added " + Quoted(address) + kind.added);
}

void AddAttachment(const TStatementCall& c) {
  // Only the first argument is used; a relative name is resolved against CurrentLocalDir.
  const std::string path = runner::MakeLocalPath(runner::SplitTwoArgs(c.argument).first, c.runner.CurrentLocalDir);
  struct stat info {};
  const bool found = stat(path.c_str(), &info) == 0;
  // A missing path and an existing path that is not a regular file (a folder, for instance) are
  // both refused, with different error texts.
  if (!found || !S_ISREG(info.st_mode)) {
    // Remembered so that the next SENDEMAIL fails in MessageOf instead of sending the message
    // without this file.
    c.state.Mail.Refused.push_back(path);
    return WriteRefusal(c.runner, "   ---> *** Unable to attach " + Quoted(path) + " to an email message... !",
                        found ? "Not a file: " + path : "File not found: " + path);
  }
  c.state.Mail.Attachments.push_back(path);
  c.runner.Success = true;
  c.runner.WriteTranscript(TranscriptKind::trExecution,
                           "   ---> Added " + Quoted(path) + " as attachment to an email message... !");
}

// The mail-address split of an entry «Name <address>»: without "<" the whole entry is the
// address.
mail::TMailAddress SplitEntry(const std::string& entry) {
  const size_t open = entry.find('<');
  if (open == std::string::npos) return {.Name = "", .Address = support::Trim(entry)};
  const size_t close = entry.find('>', open);
  const size_t end = close == std::string::npos ? entry.size() : close;
  return {.Name = support::Trim(entry.substr(0, open)), .Address = support::Trim(entry.substr(open + 1, end - open - 1))};
}

std::vector<mail::TMailAddress> AddressesOf(const std::string& text) {
  std::vector<mail::TMailAddress> list;
  size_t start = 0;
  // Using <= lets the piece after the last "|" be read; an empty text gives one empty piece, which
  // is dropped below, so the list stays empty.
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    if (bar == std::string::npos) bar = text.size();
    mail::TMailAddress address = SplitEntry(support::Trim(std::string_view(text).substr(start, bar - start)));
    // Pieces without an address, such as the empty one left by "||", are skipped rather than
    // passed on.
    if (!address.Address.empty()) list.push_back(std::move(address));
    start = bar + 1;
  }
  return list;
}

std::uint16_t PortOf(const std::string& text) {
  long long value = 0;
  // Example: «587» gives 587; «0», «70000» or «abc» give 25.
  if (!support::TryParseInt(support::Trim(text), value) || value < 1 || value > 65535) return kDefaultPort;
  return static_cast<std::uint16_t>(value);
}

// The message from the run's variables and the draft; a file that cannot be read fails it here,
// before anything is sent.
support::Result<mail::TMailMessage> MessageOf(const runner::TVariableStore& vars, const TMailDraft& draft) {
  mail::TMailMessage message;
  message.From = {.Name = vars.GetVar("EmailSenderName").substr(0, kMaxSetting),
                  .Address = vars.GetVar("EmailSender").substr(0, kMaxSetting)};
  message.Subject = vars.GetVar("EmailSubject").substr(0, kMaxSetting);
  message.Body = vars.GetVar("EmailText");
  // Bcc is never copied into the message; its addresses reach the server only through the
  // request's recipients in Send.
  message.To = AddressesOf(draft.To);
  message.Cc = AddressesOf(draft.Cc);
  message.Date = std::time(nullptr);
  // A message announced with an attachment must not go out without it.
  if (!draft.Refused.empty()) return support::TError{0, "The attachment " + draft.Refused.front() + " was not added"};
  // Each file is read whole into memory, and the first one that cannot be read fails the whole
  // message.
  for (const std::string& path : draft.Attachments) {
    support::Result<std::string> bytes = support::ReadWholeFile(path);
    if (!bytes) return support::TError{0, "Cannot read the attachment " + path + ": " + bytes.Error().Message};
    const size_t slash = path.rfind('/');
    // Only the part after the last "/" names the attachment, e.g. «/tmp/out/report.pdf» becomes
    // «report.pdf».
    message.Attachments.push_back(
        {.FileName = slash == std::string::npos ? path : path.substr(slash + 1), .Bytes = std::move(bytes.Value())});
  }
  return message;
}

void Report(runner::TScriptOltavo& runner, const std::string& text) {
  runner.WriteTranscript(TranscriptKind::trResult, "<--- " + text);
  runner.Ui().SetStatus(text);
}

// The callbacks hold runner by reference; the client that uses them is built in Send and ends
// before Send returns.
mail::TSmtpEvents EventsFor(runner::TScriptOltavo& runner) {
  return {
      .Sending = [&runner] { Report(runner, "SMTP Sending message..."); },
      .Progress =
          [&runner](std::int64_t sent, std::int64_t total) {
            // A total of 0 or less reports 100%; otherwise 512 of 2048 bytes, for example, gives
            // 25 by integer division.
            const std::int64_t percent = total > 0 ? sent * 100 / total : 100;
            runner.Ui().SetStatus("Sent " + std::to_string(sent) + " bytes (" + std::to_string(percent) + "%)...");
          },
      .Sent = [&runner] { Report(runner, "SMTP Sent - Closing..."); },
      .Disconnected = [&runner] { Report(runner, "SMTP Closed..."); },
      .AddressRejected =
          [&runner](const std::string& address, const std::string& reply) {
            Report(runner, "SMTP Rejected Address: " + address + " - Message: " + reply + "...");
          },
  };
}

// The send itself; the failure's text, or nothing when the server took the message.
std::optional<std::string> Send(const TStatementCall& c, const std::string& host) {
  runner::TScriptOltavo& runner = c.runner;
  Report(runner, "SMTP Preparing Email...");
  const TMailDraft& draft = c.state.Mail;
  support::Result<mail::TMailMessage> message = MessageOf(runner.Vars(), draft);
  if (!message) return message.Error().Message;
  // The time-out is the FTP connection's setting, and the envelope sender is the From address
  // without its name.
  mail::TSmtpRequest request{.Host = host,
                             .Port = PortOf(runner.Vars().GetVar("EmailPort")),
                             .TimeOutSeconds = Ftp(c).FTP.TimeOut,
                             .From = message.Value().From.Address};
  // All three recipient texts form the envelope, so a message with only Bcc recipients still has
  // somewhere to go.
  for (const std::string* text : {&draft.To, &draft.Cc, &draft.Bcc})
    for (const mail::TMailAddress& address : AddressesOf(*text)) request.Recipients.push_back(address.Address);
  // Checked before any connection is made: with no usable address nothing is sent.
  if (request.Recipients.empty()) return std::string("No recipient for the message");
  request.Message = mail::WriteMimeMessage(message.Value());

  mail::TSmtpClient client(runner.Loop(), EventsFor(runner));
  client.Start(std::move(request));
  runner.WaitFor([&] { return client.Done(); });
  // A wait that ended early (Cancel, the program ending) ends the send here.
  client.Abort();
  if (!client.Outcome()) return client.Outcome().Error().Message;
  return std::nullopt;
}

void SendEmail(const TStatementCall& c) {
  runner::TScriptOltavo& runner = c.runner;
  // Host and subject are read before the send because the draft is cleared afterwards and the
  // subject is still needed for the result line.
  const std::string host = runner.Vars().GetVar("EmailServer").substr(0, kMaxSetting);
  const std::string subject = runner.Vars().GetVar("EmailSubject").substr(0, kMaxSetting);
  const std::optional<std::string> failure = Send(c, host);
  runner.Ui().SetStatus("");
  // Cleared before the result is looked at, so success, failure and cancel all leave an empty
  // draft.
  c.state.Mail = {};
  if (!failure) {
    runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Email with subject " + Quoted(subject) + " sent... !");
    runner.Success = true;
    return;
  }
  // A failure while Cancel is requested stops the script with an error instead of writing the
  // refusal lines below.
  if (runner.CancelRequested()) throw runner::ERunnerError(*failure);
  // The subject has no closing quote in this line.
  WriteRefusal(runner,
               "   ---> ** Error preparing email to " + Quoted(runner.Vars().GetVar("EmailAddress")) + ", Subject " +
                   kQ + subject + "... !",
               *failure);
}

}  // namespace

std::span<const TStatementRow> MailStatements() {
  // Captureless lambdas bind each recipient command to its kind while the rows stay constexpr.
  static constexpr TStatementRow kRows[] = {
      {.keyword = TKeyword::SENDEMAIL, .run = SendEmail},
      {.keyword = TKeyword::ADDATTACHMENT, .run = AddAttachment},
      {.keyword = TKeyword::ADDRECIPIENT, .run = [](const TStatementCall& c) { AddRecipient(c, kTo); }},
      {.keyword = TKeyword::ADDCCRECIPIENT, .run = [](const TStatementCall& c) { AddRecipient(c, kCc); }},
      {.keyword = TKeyword::ADDBCCRECIPIENT, .run = [](const TStatementCall& c) { AddRecipient(c, kBcc); }},
  };
  return kRows;
}

}  // namespace runner_commands
