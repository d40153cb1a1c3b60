// The MIME writer: encodings as tables, header fields that a script's text cannot break or
// add to, and the shape of plain and multipart messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "mail/mime_encoding.h"
#include "mail/mime_message.h"

namespace {

using mail::TMailMessage;

// Row of the encoding tables: a name streamed on failure, the input, and the exact expected
// output; Utf8Check writes its boolean as "1" or "0" to fit.
struct TCase {
  const char* name;
  std::string input, expected;
};

// CR, LF and NUL are removed rather than escaped, so an injected "Bcc:" stays inside the field.
// Non-ASCII text becomes encoded words, labelled utf-8 when it is valid UTF-8 and iso-8859-1
// otherwise, and long text is folded into several words split only between characters.
TEST(MimeEncoding, HeaderTexts) {
  const TCase cases[] = {
      {"plain ASCII stays", "Weekly report", "Weekly report"},
      {"CR LF cannot start a header", "Hi\r\nBcc: evil@example.test", "HiBcc: evil@example.test"},
      {"a lone LF or NUL neither", std::string("a\nb\0c", 5), "abc"},
      {"UTF-8 becomes an encoded word", "Grüße", "=?utf-8?B?R3LDvMOfZQ==?="},
      {"other bytes are Latin-1", "Gr\xfc\xdf" "e", "=?iso-8859-1?B?R3L832U=?="},
      {"long text: words of whole characters, folded",
       [] { std::string s; for (int i = 0; i < 30; ++i) s += "é"; return s; }(),
       "=?utf-8?B?w6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6k=?=\r\n"
       " =?utf-8?B?w6nDqcOpw6nDqcOpw6nDqQ==?="},
  };
  for (const TCase& c : cases) EXPECT_EQ(mail::EncodedText(c.input), c.expected) << c.name;
}

// Every line-end form becomes CR LF and a final one is added. 80 x's give 75 x's plus the
// soft-break "=" (76 in all), then 5 more; a line of exactly 76 stays whole. After 74 x's, an
// escape plus "=" would not fit, so the escape starts the next line.
TEST(MimeEncoding, QuotedPrintable) {
  const TCase cases[] = {
      {"a dot line stays for the SMTP layer", "a\n.\nb", "a\r\n.\r\nb\r\n"},
      {"CR LF, LF and CR end lines", "a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd\r\n"},
      {"empty lines are kept", "a\n\n\nb\n", "a\r\n\r\n\r\nb\r\n"},
      {"blank at a line end", "a \r\nb\t", "a=20\r\nb=09\r\n"},
      {"equals sign", "1=2", "1=3D2\r\n"},
      {"UTF-8 bytes", "Äpfel", "=C3=84pfel\r\n"},
      {"soft break at 76", std::string(80, 'x'), std::string(75, 'x') + "=\r\n" + std::string(5, 'x') + "\r\n"},
      {"a line of exactly 76", std::string(76, 'x'), std::string(76, 'x') + "\r\n"},
      {"an escape is not split", std::string(74, 'x') + "é",
       std::string(74, 'x') + "=\r\n=C3=A9\r\n"},
  };
  for (const TCase& c : cases) EXPECT_EQ(mail::QuotedPrintable(c.input), c.expected) << c.name;
}

// 57 bytes make exactly 76 Base64 characters (57 / 3 × 4), so 58 bytes fill one line and leave one
// byte for a padded second line; all-ones bytes map to '/'.
TEST(MimeEncoding, Base64InLinesOf76) {
  EXPECT_EQ(mail::Base64Lines(""), "");
  EXPECT_EQ(mail::Base64Lines("Man"), "TWFu\r\n");
  EXPECT_EQ(mail::Base64Lines("Ma"), "TWE=\r\n");
  const std::string lines = mail::Base64Lines(std::string(58, '\xff'));
  EXPECT_EQ(lines, std::string(76, '/') + "\r\n" + "/w==\r\n");
}

TEST(MimeEncoding, Utf8Check) {
  const TCase cases[] = {
      {"ASCII", "abc", "1"},         {"two bytes", "é", "1"},          {"four bytes", "\xf0\x9f\x98\x80", "1"},
      {"Latin-1", "\xe9t\xe9", "0"}, {"cut sequence", "\xc3", "0"},    {"overlong", "\xc0\xaf", "0"},
      {"surrogate", "\xed\xa0\x80", "0"}, {"beyond U+10FFFF", "\xf4\x90\x80\x80", "0"},
  };
  for (const TCase& c : cases) EXPECT_EQ(mail::IsUtf8(c.input) ? "1" : "0", c.expected) << c.name;
}

TEST(MimeMessage, DateInRfc5322Form) {
  // TZ is process-wide, so its old value, or its absence, is put back at the end; tzset follows
  // each change so local-time conversion sees it.
  const char* saved = std::getenv("TZ");
  const std::string before = saved ? saved : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  EXPECT_EQ(mail::MailDate(784887151), "Tue, 15 Nov 1994 08:12:31 +0000");
  setenv("TZ", "XST-1", 1);  // one hour east of UTC
  tzset();
  EXPECT_EQ(mail::MailDate(784887151), "Tue, 15 Nov 1994 09:12:31 +0100");
  // A positive POSIX TZ offset lies west of UTC, so YST5 turns 08:12:31 UTC into 03:12:31 -0500.
  setenv("TZ", "YST5", 1);
  tzset();
  EXPECT_EQ(mail::MailDate(784887151), "Tue, 15 Nov 1994 03:12:31 -0500");
  if (saved) setenv("TZ", before.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

// The address loses '<', '>', CR and LF, so it can neither close its brackets early nor start a
// new header line.
TEST(MimeMessage, Mailboxes) {
  const struct {
    const char* name;
    mail::TMailAddress address;
    std::string expected;
  } cases[] = {
      {"name and address", {"Anna Berg", "anna@example.test"}, "\"Anna Berg\" <anna@example.test>"},
      {"no name", {"", "anna@example.test"}, "<anna@example.test>"},
      {"quotes escaped", {"A \"B\" \\ C", "a@example.test"}, "\"A \\\"B\\\" \\\\ C\" <a@example.test>"},
      {"non-ASCII name", {"Zoë", "z@example.test"}, "=?utf-8?B?Wm/Dqw==?= <z@example.test>"},
      {"brackets and line ends leave the address", {"", "a@x>\r\nBcc: <e@y"}, "<a@xBcc: e@y>"},
  };
  for (const auto& c : cases) EXPECT_EQ(mail::MailboxText(c.address), c.expected) << c.name;
}

// The header block's lines: each a known field or the folded rest of one.
std::vector<std::string> HeaderLines(const std::string& message) {
  std::vector<std::string> lines;
  // The header ends at the first empty line, or is the whole text when there is none; "A\r\nB"
  // splits into "A" and "B".
  const std::string head = message.substr(0, message.find("\r\n\r\n"));
  for (size_t start = 0; start <= head.size();) {
    size_t end = head.find("\r\n", start);
    if (end == std::string::npos) end = head.size();
    lines.push_back(head.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(MimeMessage, ScriptTextsCannotAddHeaders) {
  TMailMessage m;
  // Each field carries a line break and a fake header; every header line must then begin with a
  // known field or be a folded continuation.
  m.From = {"Eve\r\nX-Injected: 1", "eve@example.test\r\nX-Injected: 2"};
  m.To = {{"Tom\nX-Injected: 3", "tom@example.test"}};
  m.Cc = {{"", "cc@example.test\rX-Injected: 4"}};
  m.Subject = "Hello\r\nBcc: victim@example.test\r\n\r\nforged body";
  m.Body = "text\r\n";
  m.Attachments = {{"a\r\nX-Injected: 5.bin", "x"}};
  const std::string text = mail::WriteMimeMessage(m);
  const std::set<std::string> known = {"Date", "From", "To", "Cc", "Subject", "Message-ID", "MIME-Version",
                                       "Content-Type"};
  for (const std::string& line : HeaderLines(text)) {
    if (!line.empty() && line[0] == ' ') continue;
    // A line without ':' yields its whole text as the name, never a known one, so it fails too.
    EXPECT_TRUE(known.count(line.substr(0, line.find(':')))) << line;
  }
  // No line end but CR LF anywhere.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << i;
    }
    if (text[i] == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << i;
    }
  }
  EXPECT_EQ(text.find("\r\nX-Injected"), std::string::npos);
  EXPECT_EQ(text.find("\r\nBcc"), std::string::npos);
}

TEST(MimeMessage, PlainAndMultipartShapes) {
  TMailMessage m;
  m.From = {"Sender", "s@example.test"};
  m.To = {{"Anna", "a@example.test"}, {"", "b@example.test"}};
  m.Subject = "Report";
  m.Body = "one\n.\ntwo";
  m.MessageId = "id1@example.test";
  const std::string plain = mail::WriteMimeMessage(m);
  // Recipients are joined by a comma and folded onto a continuation line; an unnamed one is the
  // bracketed address alone.
  EXPECT_NE(plain.find("\r\nTo: \"Anna\" <a@example.test>,\r\n <b@example.test>\r\n"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("Cc:"), std::string::npos);
  EXPECT_NE(plain.find("\r\nMessage-ID: <id1@example.test>\r\n"), std::string::npos);
  EXPECT_NE(plain.find("Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n"
                       "\r\none\r\n.\r\ntwo\r\n"),
            std::string::npos)
      << plain;

  m.Boundary = "=_b";
  m.Attachments = {{"data.bin", std::string(100, '\0')}, {"Übersicht.txt", "x"}};
  const std::string mixed = mail::WriteMimeMessage(m);
  EXPECT_NE(mixed.find("Content-Type: multipart/mixed; boundary=\"=_b\"\r\n"), std::string::npos);
  EXPECT_NE(mixed.find("--=_b\r\nContent-Type: text/plain"), std::string::npos);
  // 57 zero bytes encode to 76 'A' characters, the first Base64 line of the 100-byte attachment.
  EXPECT_NE(mixed.find("filename=\"data.bin\"\r\n\r\n" + std::string(76, 'A') + "\r\n"), std::string::npos) << mixed;
  EXPECT_NE(mixed.find("filename*=utf-8''%C3%9Cbersicht.txt"), std::string::npos) << mixed;
  EXPECT_EQ(mixed.substr(mixed.size() - 9), "--=_b--\r\n");
  // A generated Message-ID and boundary differ from message to message.
  m.MessageId.clear();
  m.Boundary.clear();
  // Empty MessageId and Boundary make the writer generate them, so two messages from the same
  // fields must already differ in their first 400 bytes.
  EXPECT_NE(mail::WriteMimeMessage(m).substr(0, 400), mail::WriteMimeMessage(m).substr(0, 400));
}

}  // namespace
