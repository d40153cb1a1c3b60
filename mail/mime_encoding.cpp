// Base64, quoted-printable, encoded words and header cleaning for the MIME writer.
#include "mail/mime_encoding.h"

#include <cstdint>

namespace mail {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHex[] = "0123456789ABCDEF";
// RFC 2045: encoded lines hold at most 76 characters; 57 bytes make 76 base64 characters.
constexpr size_t kLineLength = 76;
constexpr size_t kBytesPerBase64Line = 57;
// An encoded word may be 75 characters long (RFC 2047 2); 45 bytes make 60 base64 characters,
// which leaves room for "=?iso-8859-1?B?" and "?=".
constexpr size_t kBytesPerWord = 45;

std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += n > 1 ? kBase64[(v >> 6) & 63] : '=';
    out += n > 2 ? kBase64[v & 63] : '=';
  }
  return out;
}

void AppendHex(std::string& out, unsigned char c) {
  out += '=';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// One line of text (without its line end) in quoted-printable, soft breaks included.
void AppendQuotedLine(std::string& out, std::string_view line) {
  size_t width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    const bool last = i + 1 == line.size();
    std::string token;
    // Blanks at the end of a line would be lost in transport (RFC 2045 6.7 rule 3).
    if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last)) {
      token = static_cast<char>(c);
    } else {
      AppendHex(token, c);
    }
    // A soft break "=" keeps every line within 76 characters.
    if (width + token.size() > kLineLength - (last ? 0 : 1)) {
      out += "=\r\n";
      width = 0;
    }
    out += token;
    width += token.size();
  }
  out += "\r\n";
}

// Length of the UTF-8 sequence that starts with `lead`; 0 when it starts none.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool PlainHeaderText(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 32 && c != '\t') || c > 126) return false;
  }
  return true;
}

}  // namespace

std::string Base64Lines(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += kBytesPerBase64Line) {
    out += Base64(bytes.substr(i, kBytesPerBase64Line));
    out += "\r\n";
  }
  return out;
}

std::string QuotedPrintable(std::string_view text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    AppendQuotedLine(out, text.substr(start, end - start));
    // CR LF, LF and CR each end one line.
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t n = SequenceLength(lead);
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    if (n > 2) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      // Overlong forms, surrogates and code points above U+10FFFF.
      if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
          (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return false;
    }
    i += n;
  }
  return true;
}

const char* CharsetOf(std::string_view text) { return IsUtf8(text) ? "utf-8" : "iso-8859-1"; }

std::string HeaderSafe(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != '\r' && c != '\n' && c != '\0') out += c;
  return out;
}

std::string AddressSafe(std::string_view address) {
  std::string out;
  for (const char c : HeaderSafe(address))
    if (c != '<' && c != '>') out += c;
  return out;
}

std::string EncodedText(std::string_view text) {
  const std::string safe = HeaderSafe(text);
  if (PlainHeaderText(safe)) return safe;
  const bool utf8 = IsUtf8(safe);
  const std::string open = std::string("=?") + (utf8 ? "utf-8" : "iso-8859-1") + "?B?";
  std::string out;
  for (size_t i = 0; i < safe.size();) {
    size_t end = std::min(i + kBytesPerWord, safe.size());
    // A character is never split between two words (RFC 2047 5).
    if (utf8)
      while (end < safe.size() && (static_cast<unsigned char>(safe[end]) & 0xC0) == 0x80) --end;
    if (!out.empty()) out += "\r\n ";
    out += open + Base64(std::string_view(safe).substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

}  // namespace mail
