#pragma once
// Password scrambling shared by the runner and the editor: a 16-bit stream cipher keyed by a
// fixed text, its hexadecimal form, and the scrambled segment that script lines carry
// (text, 0xFF, hexadecimal value, 0xFF, text). Both programs must produce and accept exactly
// the same bytes, so the key and constants never change.
// Tests: tests/support/scramble_test.cpp
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

inline constexpr std::string_view PasswordKey = "t.vormund";
inline constexpr char ScrambleMarker = '\xFF';

// The cipher's start value for a key: the key written as upper-case hexadecimal text, then the
// sum of (character code x 1-based position) over that text, modulo 65536.
std::uint16_t ScrambleKeyStart(std::string_view key);

// The stream cipher; output length equals input length, every byte is processed.
std::string ScrambleText(std::string_view text, std::string_view key);
std::string UnscrambleText(std::string_view bytes, std::string_view key);

// ScrambleText written as two upper-case hexadecimal digits per byte.
std::string ScrambleToHex(std::string_view text, std::string_view key);
// Pairs of hexadecimal digits (either case; a final odd digit is ignored) to bytes, then
// UnscrambleText. Empty result when a pair is not hexadecimal.
std::optional<std::string> UnscrambleFromHex(std::string_view hex, std::string_view key);

// Fallback for segments that are not hexadecimal: each byte found in one of three fixed
// alphabets becomes the byte at the mirrored position of that alphabet; any other byte
// becomes an apostrophe.
std::string LegacyUnscramble(std::string_view text);

// Rewrites the Password= and DialLoginPassword= statements of a script with their value
// scrambled, before the script is written to a file. Values holding "%%" stay as they are.
void ScrambleScriptPasswords(std::vector<std::string>& lines);

// Turns the scrambled segment of every line from `first` on back into plain text; a segment
// that is not hexadecimal goes through LegacyUnscramble. Never fails.
void DecodeScrambledSegments(std::vector<std::string>& lines, std::size_t first);

}  // namespace support
