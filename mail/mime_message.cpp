// The MIME writer: header fields, the text part and base64 attachments.
#include "mail/mime_message.h"

#include <random>

#include "mail/mime_encoding.h"

namespace mail {

namespace {

// Indexed by std::tm fields: tm_wday counts from Sunday as 0, tm_mon from January as 0.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The generator is seeded once per process. Each digit takes the low four bits of one draw.
std::string RandomHex(size_t digits) {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < digits; ++i) out += kHexDigits[generator() & 15];
  return out;
}

// The last two decimal digits with a leading zero: 7 gives "07", 2024 gives "24".
std::string Two(int value) { return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10); }

// A quoted-string (RFC 5322 3.2.4): quotes and backslashes escaped.
std::string Quoted(const std::string& text) {
  // a"b\c becomes "a\"b\\c".
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The domain for a Message-ID: the sender's, when it looks like one.
std::string IdDomain(const std::string& sender) {
  // Uses the last '@' and keeps only letters, digits, dots and hyphens: "x@host-1.test>" gives
  // "host-1.test". With no '@' or nothing kept, "localhost" is used.
  const size_t at = sender.rfind('@');
  std::string domain;
  if (at != std::string::npos)
    for (const char c : sender.substr(at + 1))
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-')
        domain += c;
  return domain.empty() ? "localhost" : domain;
}

std::string AddressList(const std::vector<TMailAddress>& list) {
  std::string out;
  for (const TMailAddress& address : list) {
    // Each address after the first goes on a folded line, so a long list stays within the line
    // limits.
    if (!out.empty()) out += ",\r\n ";
    out += MailboxText(address);
  }
  return out;
}

// A file-name parameter: quoted when plain ASCII, else in the RFC 2231 form.
std::string NameParameter(const std::string& key, const std::string& name) {
  std::string safe = HeaderSafe(name);
  bool plain = true;
  // Tab and every byte above 126 make the name take the RFC 2231 form.
  for (const char c : safe) plain = plain && c >= 32 && c <= 126;
  if (plain) return key + "=" + Quoted(safe);
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char ch : safe) {
    const auto c = static_cast<unsigned char>(ch);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '-' || c == '_';
    if (keep) encoded += ch;
    else encoded += std::string("%") + kHexDigits[c >> 4] + kHexDigits[c & 15];
  }
  // In UTF-8, "é a.txt" gives filename*=utf-8''%C3%A9%20a.txt; the charset comes from CharsetOf.
  return key + "*=" + CharsetOf(safe) + "''" + encoded;
}

std::string TextPart(const std::string& body) {
  return std::string("Content-Type: text/plain; charset=") + CharsetOf(body) +
         "\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" + QuotedPrintable(body);
}

std::string AttachmentPart(const TMailAttachment& file) {
  return "Content-Type: application/octet-stream; " + NameParameter("name", file.FileName) +
         "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; " +
         NameParameter("filename", file.FileName) + "\r\n\r\n" + Base64Lines(file.Bytes);
}

}  // namespace

std::string MailDate(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // tm_gmtoff is in seconds east of UTC. An offset of -19800 gives -330 minutes, then 5 hours and
  // 30 minutes, and so "-0530".
  const long offset = local.tm_gmtoff / 60;
  const long magnitude = offset < 0 ? -offset : offset;
  // tm_year counts from 1900. The % 7 and % 12 keep the indexes inside the tables.
  return std::string(kDays[local.tm_wday % 7]) + ", " + Two(local.tm_mday) + " " + kMonths[local.tm_mon % 12] +
         " " + std::to_string(local.tm_year + 1900) + " " + Two(local.tm_hour) + ":" + Two(local.tm_min) + ":" +
         Two(local.tm_sec) + " " + (offset < 0 ? "-" : "+") + Two(static_cast<int>(magnitude / 60)) +
         Two(static_cast<int>(magnitude % 60));
}

std::string MailboxText(const TMailAddress& address) {
  const std::string angle = "<" + AddressSafe(address.Address) + ">";
  const std::string name = HeaderSafe(address.Name);
  if (name.empty()) return angle;
  // Encoded words may not stand inside quotes, so an encoded name goes bare. A name that stays
  // unchanged becomes a quoted-string.
  const std::string encoded = EncodedText(name);
  if (encoded != name) return encoded + " " + angle;
  return Quoted(name) + " " + angle;
}

std::string WriteMimeMessage(const TMailMessage& message) {
  std::string out = "Date: " + MailDate(message.Date) + "\r\n";
  out += "From: " + MailboxText(message.From) + "\r\n";
  if (!message.To.empty()) out += "To: " + AddressList(message.To) + "\r\n";
  if (!message.Cc.empty()) out += "Cc: " + AddressList(message.Cc) + "\r\n";
  out += "Subject: " + EncodedText(message.Subject) + "\r\n";
  // A generated ID has 16 hex digits, then the Date in seconds, then the sender's domain. A given
  // ID only loses CR, LF and NUL.
  const std::string id = message.MessageId.empty()
                             ? RandomHex(16) + "." + std::to_string(message.Date) + "@" + IdDomain(message.From.Address)
                             : HeaderSafe(message.MessageId);
  out += "Message-ID: <" + id + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  // Without attachments the message is a single text part, with no multipart wrapper.
  if (message.Attachments.empty()) return out + TextPart(message.Body);
  // "=_" appears in neither base64 nor quoted-printable, so no part can hold the boundary.
  const std::string boundary = message.Boundary.empty() ? "=_part_" + RandomHex(24) : HeaderSafe(message.Boundary);
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  // A MIME reader skips this preamble; it is shown only by readers without MIME.
  out += "This is a multi-part message in MIME format.\r\n";
  out += "--" + boundary + "\r\n" + TextPart(message.Body);
  // The CR LF before a delimiter belongs to the delimiter (RFC 2046 5.1.1): a text that ends
  // with a line end needs one more to keep it.
  if (!message.Body.empty() && (message.Body.back() == '\n' || message.Body.back() == '\r')) out += "\r\n";
  for (const TMailAttachment& file : message.Attachments) out += "--" + boundary + "\r\n" + AttachmentPart(file);
  // The closing delimiter carries the extra "--" after the boundary.
  return out + "--" + boundary + "--\r\n";
}

}  // namespace mail
