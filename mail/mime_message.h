#pragma once
// The MIME writer: one mail message as the bytes SMTP sends after DATA (before dot-stuffing).
// A plain-text body alone is text/plain in quoted-printable; with attachments the message is
// multipart/mixed, the text first and each file in base64. Header texts outside printable
// ASCII become encoded words; CR, LF and NUL are removed from every header field, so no text
// of a script can end a header line or add one. Blind copies never get a header.
// Tests: tests/mail/mime_message_test.cpp
#include <ctime>
#include <string>
#include <vector>

namespace mail {

struct TMailAddress {
  std::string Name{};     // display name; may be empty
  std::string Address{};  // local@domain
};

struct TMailAttachment {
  std::string FileName{};  // the name the receiver sees (no folder)
  std::string Bytes{};
};

struct TMailMessage {
  TMailAddress From{};
  std::vector<TMailAddress> To{}, Cc{};
  std::string Subject{};
  std::string Body{};  // lines may end with CR LF, LF or CR
  std::vector<TMailAttachment> Attachments{};
  std::time_t Date = 0;
  // Unique texts of this message; random when empty.
  std::string MessageId{};  // without the angle brackets
  std::string Boundary{};
};

// "Tue, 15 Nov 1994 08:12:31 +0100": RFC 5322 in local time, English names whatever the locale.
std::string MailDate(std::time_t when);
// A mailbox for a header: «"Name" <address>», «<address>» without a name, the name as encoded
// words when it is not plain ASCII.
std::string MailboxText(const TMailAddress& address);
// The whole message: header lines, a blank line and the body, every line ended by CR LF.
std::string WriteMimeMessage(const TMailMessage& message);

}  // namespace mail
