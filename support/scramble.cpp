/*
 * Implements a byte-wise stream cipher with a 16-bit state, plus hex text around it and the
 * script-line helpers built on it. The state starts from a value derived from the key and advances
 * on each cipher byte. ScrambleScriptPasswords turns password statements into a marker-delimited
 * hex segment before a script is written. DecodeScrambledSegments undoes that on reading, trying
 * UnscrambleFromHex first and LegacyUnscramble when the segment is not hex.
 */
#include "support/scramble.h"

#include "support/text.h"

namespace support {

namespace {

constexpr std::uint16_t kMultiplier = 52845;  // 0xCE6D
constexpr std::uint16_t kIncrement = 22719;   // 0x58BF

// Fallback alphabets: 90, 8 and 2 bytes, no byte in two places. Both programs decode
// with the same three strings, so they must never change.
constexpr std::string_view kAlphabet1 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "!#$%&()*+,-.:;<=>?@[]_"
    "\xC4\xD6\xDC\xE4\xF6\xFC";
constexpr std::string_view kAlphabet2 = "^`{|}~/\\";
constexpr std::string_view kAlphabet3 = "\xDF\xE9";
static_assert(kAlphabet1.size() == 90 && kAlphabet2.size() == 8 && kAlphabet3.size() == 2);

// Both directions feed the cipher byte in, so UnscrambleText walks the same state sequence as
// ScrambleText and undoes it.
std::uint16_t NextState(std::uint16_t state, unsigned char cipherByte) {
  // 32-bit unsigned arithmetic: the product overflows int, and only the low 16 bits count.
  const std::uint32_t sum = std::uint32_t{cipherByte} + state;
  return static_cast<std::uint16_t>(sum * kMultiplier + kIncrement);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Upper-case, two digits per byte: a byte 0x0A gives "0A".
std::string HexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

std::string ScrambledStatement(std::string_view keyword, std::string_view trimmed) {
  // The caller has checked that an '=' exists; the value is everything after the first one,
  // trimmed.
  const size_t eq = trimmed.find('=');
  std::string value = Trim(trimmed.substr(eq + 1));
  // Strips one pair of enclosing quotes, so "abc" with or without quotes scrambles alike; the new
  // line puts quotes back outside the markers.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  std::string line(keyword);
  line += '"';
  line += ScrambleMarker;
  line += ScrambleToHex(value, PasswordKey);
  line += ScrambleMarker;
  line += '"';
  return line;
}

}  // namespace

// Example: key "A" has hex text "41", so the start is '4' (52) x 1 + '1' (49) x 2 = 150.
std::uint16_t ScrambleKeyStart(std::string_view key) {
  const std::string hex = HexText(key);
  std::uint32_t sum = 0;
  for (size_t i = 0; i < hex.size(); ++i)
    sum += static_cast<unsigned char>(hex[i]) * static_cast<std::uint32_t>(i + 1);
  return static_cast<std::uint16_t>(sum);
}

std::string ScrambleText(std::string_view text, std::string_view key) {
  std::uint16_t state = ScrambleKeyStart(key);
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // The keystream byte is the state's high byte; the state then advances on the output byte.
    const auto c = static_cast<unsigned char>(static_cast<unsigned char>(text[i]) ^ (state >> 8));
    out[i] = static_cast<char>(c);
    state = NextState(state, c);
  }
  return out;
}

std::string UnscrambleText(std::string_view bytes, std::string_view key) {
  std::uint16_t state = ScrambleKeyStart(key);
  std::string out(bytes.size(), '\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    out[i] = static_cast<char>(c ^ (state >> 8));
    state = NextState(state, c);
  }
  return out;
}

std::string ScrambleToHex(std::string_view text, std::string_view key) {
  return HexText(ScrambleText(text, key));
}

std::optional<std::string> UnscrambleFromHex(std::string_view hex, std::string_view key) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  // The test i + 1 < size stops before a lone final digit.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = HexDigitValue(hex[i]);
    const int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  // Empty or one-digit input gives an empty string, not nullopt.
  return UnscrambleText(bytes, key);
}

std::string LegacyUnscramble(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // A byte found in no alphabet stays an apostrophe.
    char mapped = '\'';
    for (const std::string_view alphabet : {kAlphabet1, kAlphabet2, kAlphabet3}) {
      const size_t p = alphabet.find(c);
      if (p == std::string_view::npos) continue;
      // Mirrored position: in the 8-byte alphabet, position 0 maps to 7 and 7 to 0. Because no
      // byte appears in two places, applying the mapping twice restores every byte that was found.
      mapped = alphabet[alphabet.size() - 1 - p];
      break;
    }
    out += mapped;
  }
  return out;
}

void ScrambleScriptPasswords(std::vector<std::string>& lines) {
  for (auto& line : lines) {
    const std::string t = Trim(line);
    // The '=' is required because ScrambledStatement splits on it.
    if (t.find("%%") != std::string::npos || t.find('=') == std::string::npos) continue;
    // A prefix test on the trimmed line. The rewritten line loses its leading blanks and takes the
    // keyword in the spelling given here.
    if (StartsText("PASSWORD", t))
      line = ScrambledStatement("Password=", t);
    else if (StartsText("DIALLOGINPASSWORD", t))
      line = ScrambledStatement("DialLoginPassword=", t);
  }
}

void DecodeScrambledSegments(std::vector<std::string>& lines, std::size_t first) {
  for (size_t i = first; i < lines.size(); ++i) {
    std::string& line = lines[i];
    const size_t open = line.find(ScrambleMarker);
    if (open == std::string::npos) continue;
    // Only the first marker pair of a line is decoded; a lone marker leaves the line unchanged.
    const size_t close = line.find(ScrambleMarker, open + 1);
    if (close == std::string::npos) continue;
    const std::string_view segment = std::string_view(line).substr(open + 1, close - open - 1);
    // An empty segment decodes to an empty string, so a pair of adjacent markers simply
    // disappears.
    std::optional<std::string> plain = UnscrambleFromHex(segment, PasswordKey);
    if (!plain) plain = LegacyUnscramble(segment);
    // The markers and the hex are replaced by the plain text; text around them, such as quotes,
    // stays.
    line = line.substr(0, open) + *plain + line.substr(close + 1);
  }
}

}  // namespace support
