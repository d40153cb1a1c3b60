// The mail commands against a real SMTP server (aiosmtpd) on loopback: what arrives (subject,
// body, attachments, To and Cc but no Bcc), the lines of refused recipients, and the failures
// (421, a stalled server within the time-out, AUTH demanded, no server, a missing attachment)
// that end with Success false, nothing half sent and the collected recipients gone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "commands/command_runner.h"
#include "test_support/smtp_server.h"

namespace {

using testing_support::TCommandRunner;
using testing_support::TSmtpServer;

// Every byte value, and a line holding only "." in the middle of it.
std::string BinaryBytes() {
  // 40 rounds of 256 values give 10240 bytes. Since 5000 = 19 × 256 + 136, the five inserted bytes
  // land inside the twentieth round, just before byte value 136, and the string ends up 10245
  // bytes long.
  std::string bytes;
  for (int round = 0; round < 40; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes.insert(5000, "\r\n.\r\n");
}

// Fills every Email* variable the mail commands read, so each test sets only what it varies.
// EmailAddress is the address the failure line names, and the sender name is not plain ASCII, so
// From must bring it back unchanged.
struct TMailRun : TCommandRunner {
  explicit TMailRun(int port, const std::string& subject = "Report") {
    runner.Vars().SetVar("EmailServer", "127.0.0.1");
    runner.Vars().SetVar("EmailPort", std::to_string(port));
    runner.Vars().SetVar("EmailSender", "sender@example.test");
    runner.Vars().SetVar("EmailSenderName", "Zoë Sender");
    runner.Vars().SetVar("EmailSubject", subject);
    runner.Vars().SetVar("EmailText", "Hello");
    runner.Vars().SetVar("EmailAddress", "ops@example.test");
  }
  // The console shows a line without its leading blanks.
  bool Has(const std::string& line) {
    // The expected line loses its leading blanks and is searched for in everything the runner has
    // written so far, so text from an earlier step also counts. A line made only of blanks would
    // make substr throw std::out_of_range.
    return Output().find(line.substr(line.find_first_not_of(' '))) != std::string::npos;
  }
};

// A single message carries two To entries (one with a quoted display name), a Cc, a Bcc, a binary
// attachment, an attachment with a non-ASCII name and a non-ASCII subject. All of them must come
// back exactly as given.
TEST(MailCommands, MessageArrivesWhole) {
  TSmtpServer server;
  ASSERT_TRUE(server.Started()) << server.Error();
  TMailRun r(server.Port(), "Grüße – monthly report");
  // The body holds a line of only "." and a line starting with "..", which the SMTP transfer must
  // carry through so that Body returns the same string.
  const std::string body = "First line\r\n.\r\n..two dots\r\nÄpfel und Birnen\r\nlast line";
  r.runner.Vars().SetVar("EmailText", body);
  const std::string data = BinaryBytes();
  r.dir.WriteFile("data.bin", data);
  r.dir.WriteFile("Übersicht.txt", "plain text\n.\n");
  testing_support::RunSteps(r, {
                                   {"ADDRECIPIENT anna@example.test \"Anna Berg\"", "ok"},
                                   {"ADDRECIPIENT bert@example.test", "ok"},
                                   {"ADDCCRECIPIENT carl@example.test Carl", "ok"},
                                   {"ADDBCCRECIPIENT dora@example.test Dora", "ok"},
                                   {"ADDATTACHMENT data.bin", "ok"},
                                   {"ADDATTACHMENT Übersicht.txt", "ok"},
                                   {"SENDEMAIL", "ok"},
                               });
  ASSERT_EQ(server.Messages(), 1) << r.Output();
  // The envelope lists the sender, then every recipient in the order added, Bcc included. So dora
  // receives the message although no header names her.
  EXPECT_EQ(server.Envelope(1), (std::vector<std::string>{"MAIL sender@example.test", "RCPT anna@example.test",
                                                          "RCPT bert@example.test", "RCPT carl@example.test",
                                                          "RCPT dora@example.test"}));
  EXPECT_EQ(server.Header(1, "Subject"), "Grüße – monthly report");
  EXPECT_EQ(server.Header(1, "From"), "Zoë Sender <sender@example.test>");
  EXPECT_EQ(server.Header(1, "To"), "Anna Berg <anna@example.test>, bert@example.test");
  EXPECT_EQ(server.Header(1, "Cc"), "Carl <carl@example.test>");
  EXPECT_EQ(server.Header(1, "Bcc"), std::nullopt);
  // Searching the raw message rather than one header catches the Bcc address appearing anywhere,
  // such as in To or Cc.
  EXPECT_EQ(server.Raw(1).find("dora@"), std::string::npos);
  // No variable supplies Date or Message-ID, so the command must make them itself; only their
  // presence is checked.
  EXPECT_TRUE(server.Header(1, "Date").has_value());
  EXPECT_TRUE(server.Header(1, "Message-ID").has_value());
  EXPECT_EQ(server.Body(1), body);
  EXPECT_EQ(server.Attachment(1, "data.bin"), data);
  EXPECT_EQ(server.Attachment(1, "Übersicht.txt"), "plain text\n.\n");
  // Has strips the leading blanks from each expected line. The attachment entry is matched by its
  // closing words only, so either attachment satisfies it.
  for (const char* line : {"<--- SMTP Preparing Email...", "<--- SMTP Sending message...",
                           "<--- SMTP Sent - Closing...", "<--- SMTP Closed...",
                           "   ---> Added \"anna@example.test\" as Recipient of an email message... !",
                           "   ---> Added \"carl@example.test\" as a CC Recipient of an email message... !",
                           "   ---> Added \"dora@example.test\" as a Blind CC Recipient of an email message... !",
                           "as attachment to an email message... !",
                           "   ---> Email with subject \"Grüße – monthly report\" sent... !"})
    EXPECT_TRUE(r.Has(line)) << line << "\n" << r.Output();
  // The session ends with QUIT after a successful send.
  EXPECT_EQ(server.Commands().back(), "QUIT");
  // Sent or not, the recipients and files are gone: nothing goes out twice.
  EXPECT_EQ(r.Do("SENDEMAIL"), "failed");
  EXPECT_TRUE(r.Has("           Error message: No recipient for the message")) << r.Output();
  EXPECT_EQ(server.Messages(), 1);
}

// The server refuses two addresses. In the first round a refused To sits beside an accepted Cc:
// the send still succeeds, and the refusal is written with the server's 550 reply.
TEST(MailCommands, RefusedRecipientsAreReportedAndTheOthersServed) {
  TSmtpServer server({"--reject", "gone@example.test", "--reject", "nobody@example.test"});
  ASSERT_TRUE(server.Started()) << server.Error();
  TMailRun r(server.Port());
  // A body that already ends in CR LF must arrive with exactly that one line end.
  r.runner.Vars().SetVar("EmailText", "Ends with a line end\r\n");
  testing_support::RunSteps(r, {{"ADDRECIPIENT gone@example.test Gone", "ok"},
                                {"ADDCCRECIPIENT here@example.test Here", "ok"},
                                {"SENDEMAIL", "ok"}});
  ASSERT_EQ(server.Messages(), 1);
  // Only the accepted address appears in the envelope; the refused one is absent.
  EXPECT_EQ(server.Envelope(1), (std::vector<std::string>{"MAIL sender@example.test", "RCPT here@example.test"}));
  EXPECT_EQ(server.Body(1), "Ends with a line end\r\n");
  EXPECT_TRUE(r.Has("<--- SMTP Rejected Address: gone@example.test - Message: 550 5.1.1 <gone@example.test>: "
                    "Recipient address rejected..."))
      << r.Output();

  // None accepted: a failure, and no message.
  testing_support::RunSteps(r, {{"ADDRECIPIENT gone@example.test", "ok"},
                                {"ADDBCCRECIPIENT nobody@example.test", "ok"},
                                {"SENDEMAIL", "failed"}});
  EXPECT_EQ(server.Messages(), 1);
  EXPECT_TRUE(r.Has("<--- SMTP Rejected Address: nobody@example.test")) << r.Output();
  EXPECT_TRUE(r.Has("           Error message: No recipient was accepted")) << r.Output();
}

TEST(MailCommands, HostNameAndHeloWhenEhloIsRefused) {
  TSmtpServer server({"--refuse-ehlo"});
  ASSERT_TRUE(server.Started()) << server.Error();
  TMailRun r(server.Port());
  r.runner.Vars().SetVar("EmailServer", "localhost");  // a name, looked up first
  testing_support::RunSteps(r, {{"ADDRECIPIENT anna@example.test", "ok"}, {"SENDEMAIL", "ok"}});
  EXPECT_EQ(server.Messages(), 1) << r.Output();
  const std::vector<std::string> commands = server.Commands();
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[0], "EHLO [127.0.0.1]");
  EXPECT_EQ(commands[1], "HELO [127.0.0.1]");
}

// A port nobody listens on: bound, then closed.
int ClosedPort() {
  // Port() is read while probe still holds the port. Per the comment above, the port is closed
  // once probe is destroyed at the closing brace, and nothing listens on it afterwards.
  TSmtpServer probe({"--raw", ""});
  return probe.Port();
}

// Each case starts a fresh server that fails at a different stage. Every failure must end with
// Success false, no message, the "Error preparing email" line plus the case's text, and nothing
// queued for a second SENDEMAIL.
TEST(MailCommands, FailuresEndCleanlyWithinTheTimeOut) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    // Matched as a substring after "Error message: ", so the start of the server's reply is
    // enough.
    std::string message;  // a part of the error message
  } cases[] = {
      {"421 to MAIL", {"--fail-at", "mail"}, "421 4.3.2 Service shutting down"},
      {"421 to RCPT", {"--fail-at", "rcpt"}, "421 4.3.2"},
      {"421 after the message", {"--fail-at", "data"}, "421 4.3.2"},
      {"421 greeting", {"--raw", "421 mail.test busy"}, "421 mail.test busy"},
      {"no greeting", {"--raw", ""}, "No answer from the mail server within 2 seconds"},
      {"stall at EHLO", {"--stall-at", "ehlo"}, "No answer from the mail server within 2 seconds"},
      {"stall at RCPT", {"--stall-at", "rcpt"}, "No answer from the mail server within 2 seconds"},
      {"no final reply", {"--stall-at", "data"}, "No answer from the mail server within 2 seconds"},
      {"AUTH demanded", {"--auth"}, "530 5.7.0 Authentication required"},
      {"no server", {"none"}, "Cannot connect to 127.0.0.1:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The "none" case still starts a default server, so Started() and Messages() can be asked, but
    // the runner is pointed at ClosedPort() instead.
    const bool none = c.options == std::vector<std::string>{"none"};
    TSmtpServer server(none ? std::vector<std::string>{} : c.options);
    ASSERT_TRUE(server.Started()) << server.Error();
    TMailRun r(none ? ClosedPort() : server.Port(), "Status");
    r.dir.WriteFile("a.txt", "a");
    // TIMEOUT=2 supplies the 2 seconds the stall messages name. The 20-second bound below only
    // proves the wait ends, well above the expected 2.
    EXPECT_EQ(r.Do("TIMEOUT=2"), "ok");
    // An attachment is queued as well, so the failure must drop attachments, not only recipients.
    testing_support::RunSteps(r, {{"ADDRECIPIENT anna@example.test", "ok"}, {"ADDATTACHMENT a.txt", "ok"}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(r.Do("SENDEMAIL"), "failed");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(server.Messages(), 0);
    // The line is built from EmailAddress and the subject "Status" given to TMailRun.
    EXPECT_TRUE(r.Has("   ---> ** Error preparing email to \"ops@example.test\", Subject \"Status... !")) << r.Output();
    EXPECT_TRUE(r.Has("           Error message: " + c.message)) << r.Output();
    EXPECT_EQ(r.Do("SENDEMAIL"), "failed");  // nothing left to send again
    EXPECT_TRUE(r.Has("Error message: No recipient for the message")) << r.Output();
  }
}

// There are two rounds, and in both the send fails before any connection is made. In the first, a
// refused ADDATTACHMENT spoils the message even after a later one succeeds. In the second, a file
// deleted between ADDATTACHMENT and SENDEMAIL is found missing only at send time.
TEST(MailCommands, MissingAttachmentSendsNothing) {
  TSmtpServer server;
  ASSERT_TRUE(server.Started()) << server.Error();
  TMailRun r(server.Port());
  // An attachment ADDATTACHMENT refused: the message announced with it is not sent without it.
  const std::string path = r.dir.WriteFile("late.txt", "x");
  testing_support::RunSteps(r, {{"ADDRECIPIENT anna@example.test", "ok"},
                                {"ADDATTACHMENT never.txt", "failed"},
                                {"ADDATTACHMENT late.txt", "ok"}});
  // The refused name is reported with the runner's folder in front, so relative attachment names
  // are taken from that folder.
  EXPECT_TRUE(r.Has("   ---> *** Unable to attach \"" + r.dir.Str() + "/never.txt\" to an email message... !"))
      << r.Output();
  EXPECT_EQ(r.Do("SENDEMAIL"), "failed");
  EXPECT_TRUE(r.Has("Error message: The attachment " + r.dir.Str() + "/never.txt was not added")) << r.Output();
  // One that is gone by the time of SENDEMAIL.
  testing_support::RunSteps(r, {{"ADDRECIPIENT anna@example.test", "ok"}, {"ADDATTACHMENT late.txt", "ok"}});
  // ADDATTACHMENT has already accepted the file, so its absence can only show when SENDEMAIL reads
  // it.
  std::filesystem::remove(path);
  EXPECT_EQ(r.Do("SENDEMAIL"), "failed");
  EXPECT_TRUE(r.Has("Error message: Cannot read the attachment " + path)) << r.Output();
  // No command reached the server in either round, so the attachments are checked before
  // connecting.
  EXPECT_TRUE(server.Commands().empty());  // not even a connection
  EXPECT_EQ(server.Messages(), 0);
}

TEST(MailCommands, RecipientEntries) {
  TSmtpServer server;
  ASSERT_TRUE(server.Started()) << server.Error();
  // The subject holds CR LF followed by a Bcc line. It must not become a header: both characters
  // are dropped and the text stays inside Subject.
  TMailRun r(server.Port(), "Evil\r\nBcc: victim@example.test");
  // An address containing "|" is refused without stopping the entries after it.
  testing_support::RunSteps(r, {{"ADDRECIPIENT a|b@example.test", "failed"},
                                {"ADDRECIPIENT one@example.test", "ok"},
                                {"ADDRECIPIENT two@example.test \"Second One\"", "ok"},
                                {"SENDEMAIL", "ok"}});
  EXPECT_TRUE(r.Has("   ---> *** Unable to add \"a|b@example.test\" as Recipient of the email message... !"));
  ASSERT_EQ(server.Messages(), 1);
  EXPECT_EQ(server.Envelope(1), (std::vector<std::string>{"MAIL sender@example.test", "RCPT one@example.test",
                                                          "RCPT two@example.test"}));
  // To joins bare addresses and "Name <address>" forms with ", ", in the order they were added.
  EXPECT_EQ(server.Header(1, "To"), "one@example.test, Second One <two@example.test>");
  EXPECT_EQ(server.Header(1, "Subject"), "EvilBcc: victim@example.test");
  EXPECT_EQ(server.Header(1, "Bcc"), std::nullopt);
}

}  // namespace
