/*
 * Pins the password scrambler's outputs and checks its round trips: ScrambleText and
 * UnscrambleText work on bytes, the Hex variants add a hexadecimal form, and LegacyUnscramble maps
 * bytes within fixed alphabets. The script helpers build on these: ScrambleScriptPasswords
 * rewrites PASSWORD and DIALLOGINPASSWORD statements into a quoted hex value wrapped in 0xFF
 * markers, and DecodeScrambledSegments turns the first marker pair on each line, from a given line
 * on, back into plain text. The hard-coded values make any change to the cipher fail here.
 */
#include "support/scramble.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace support;

namespace {

// The marker byte that ScrambleScriptPasswords puts on both sides of the hexadecimal text.
const std::string FF(1, '\xFF');

// Bytes of every value, so round trips cover 0x00, 0xFF and everything between.
std::string MixedBytes(size_t length) {
  std::string s(length, '\0');
  // 37 is odd, so i * 37 mod 256 takes every byte value once in each run of 256; i = 0 gives 11, i
  // = 1 gives 48.
  for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>((i * 37 + 11) % 256);
  return s;
}

}  // namespace

// Values worked out independently of this code; a change to the key, the constants or the
// byte order of the cipher shows up here.
TEST(Scramble, KeyStartValueIsPinned) {
  EXPECT_EQ(ScrambleKeyStart(PasswordKey), 0x2618);  // over "744D861C7B82ACEA9C"
  EXPECT_EQ(ScrambleKeyStart(""), 0);
}

TEST(Scramble, CipherOutputsArePinned) {
  struct Case {
    const char* name;
    std::string text;
    std::string key;
    std::string hex;
  };
  // Hex output is upper case with two digits per input byte, and each case is also decoded back to
  // its text.
  const std::vector<Case> cases = {
      {"empty", "", std::string(PasswordKey), ""},
      {"one byte", "a", std::string(PasswordKey), "47"},
      {"word", "secret", std::string(PasswordKey), "550E118CDFA2"},
      {"utf8 and blank", "Pa55 w\xC3\xB6rd!", std::string(PasswordKey), "76C30E482C81A98215721D"},
      {"zero bytes", std::string(3, '\0'), std::string(PasswordKey), "26850E"},
      {"empty key", "abc", "", "61F21B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScrambleToHex(c.text, c.key), c.hex) << c.name;
    EXPECT_EQ(UnscrambleFromHex(c.hex, c.key), c.text) << c.name;
  }
}

TEST(Scramble, BytesBeyond255AreScrambledToo) {
  // 300 bytes reach positions past 255; the hex is 600 characters, and substr(500) checks the last
  // 50 bytes, positions 250 to 299, across the step from 255 to 256.
  std::string text(300, '\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i % 256);
  const std::string hex = ScrambleToHex(text, PasswordKey);
  ASSERT_EQ(hex.size(), 600u);
  EXPECT_EQ(hex.substr(500),
            "D750D72BAD2B1DD1B7B01B60C07C01838D824A6F52476EDC"
            "93737F5B015DA2A7DC9F884A7D52FA551B72EC1D40699901EAAA");
}

TEST(Scramble, RoundTripForEveryLengthUpTo1000) {
  // Lengths 0 to 1000 include the empty text; scrambling must keep the byte count exactly.
  for (size_t length = 0; length <= 1000; ++length) {
    const std::string text = MixedBytes(length);
    const std::string scrambled = ScrambleText(text, PasswordKey);
    ASSERT_EQ(scrambled.size(), length);
    ASSERT_EQ(UnscrambleText(scrambled, PasswordKey), text) << "length " << length;
    ASSERT_EQ(UnscrambleFromHex(ScrambleToHex(text, PasswordKey), PasswordKey), text)
        << "length " << length;
  }
}

TEST(Scramble, UnscrambleFromHexReadsEitherCaseAndRejectsNonHex) {
  EXPECT_EQ(UnscrambleFromHex("550e118cdfa2", PasswordKey), "secret");
  EXPECT_EQ(UnscrambleFromHex("550E118CDFA2F", PasswordKey), "secret");  // odd digit ignored
  // A single digit is only a trailing odd digit, so nothing decodes and the result is empty text
  // rather than nullopt.
  EXPECT_EQ(UnscrambleFromHex("4", PasswordKey), "");
  // Any character that is not a hex digit, a blank or an "x" prefix included, makes the whole
  // result nullopt.
  EXPECT_EQ(UnscrambleFromHex("55G0", PasswordKey), std::nullopt);
  EXPECT_EQ(UnscrambleFromHex("55 0", PasswordKey), std::nullopt);
  EXPECT_EQ(UnscrambleFromHex("0x55", PasswordKey), std::nullopt);
}

TEST(Scramble, LegacyUnscrambleMirrorsWithinEachAlphabet) {
  EXPECT_EQ(LegacyUnscramble("A"), "\xFC");  // first and last of the 90-byte alphabet
  EXPECT_EQ(LegacyUnscramble("\xFC"), "A");
  EXPECT_EQ(LegacyUnscramble("0!"), "lb");
  EXPECT_EQ(LegacyUnscramble("^\\"), "\\^");  // the 8-byte alphabet
  EXPECT_EQ(LegacyUnscramble("\xDF"), "\xE9");  // the 2-byte alphabet
  EXPECT_EQ(LegacyUnscramble("\" '\xFF"), "''''");  // in no alphabet
  EXPECT_EQ(LegacyUnscramble(""), "");

  // 100 bytes belong to an alphabet, and the mirror undoes itself on each of them.
  int mapped = 0;
  // All 256 byte values are tried; a result of "'" counts as outside the alphabets, and 90 + 8 + 2
  // bytes must map and map back.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string out = LegacyUnscramble(one);
    ASSERT_EQ(out.size(), 1u);
    if (out == "'") continue;
    ++mapped;
    EXPECT_EQ(LegacyUnscramble(out), one) << "byte " << b;
  }
  EXPECT_EQ(mapped, 100);
}

TEST(Scramble, ScriptPasswordStatements) {
  struct Case {
    const char* name;
    std::string line;
    std::string saved;
  };
  // The scrambled "secret" pinned above, between two marker bytes.
  const std::string secret = FF + "550E118CDFA2" + FF;
  // The keyword is rewritten as "Password" or "DialLoginPassword" and its value trimmed and
  // unquoted before scrambling; values holding a %%variable, lines without '=', PROXYPASSWORD and
  // comments stay as they are.
  const std::vector<Case> cases = {
      {"plain", "PASSWORD=secret", "Password=\"" + secret + "\""},
      {"indented, lower case, blanks, quoted", "  password = \"secret\"  ",
       "Password=\"" + secret + "\""},
      {"empty value", "PASSWORD=", "Password=\"" + FF + FF + "\""},
      {"a lone double quote is the value", "PASSWORD=\"", "Password=\"" + FF + "04" + FF + "\""},
      {"dial login", "DialLoginPassword=secret", "DialLoginPassword=\"" + secret + "\""},
      {"variable", "PASSWORD=%%PW%%", "PASSWORD=%%PW%%"},
      {"no equals sign", "PASSWORD secret", "PASSWORD secret"},
      {"proxy password is not scrambled", "PROXYPASSWORD=secret", "PROXYPASSWORD=secret"},
      {"comment", "; PASSWORD=secret", "; PASSWORD=secret"},
      {"other statement", "USER=anonymous", "USER=anonymous"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = {c.line};
    ScrambleScriptPasswords(lines);
    EXPECT_EQ(lines[0], c.saved) << c.name;
  }
}

TEST(Scramble, SavedPasswordsLoadBackInQuotes) {
  std::vector<std::string> lines = {"HOST=ftp.example.test", "PASSWORD=secret",
                                    "  Password = \"two words\"", "PASSWORD=%%PW%%",
                                    "DIALLOGINPASSWORD=" + MixedBytes(300), "PASSWORD="};
  ScrambleScriptPasswords(lines);
  DecodeScrambledSegments(lines, 0);
  const std::vector<std::string> expected = {
      "HOST=ftp.example.test", "Password=\"secret\"",
      "Password=\"two words\"", "PASSWORD=%%PW%%",
      "DialLoginPassword=\"" + Trim(MixedBytes(300)) + "\"", "Password=\"\""};
  EXPECT_EQ(lines, expected);
}

TEST(Scramble, DecodeScrambledSegments) {
  struct Case {
    const char* name;
    std::string line;
    std::string decoded;
  };
  // Text between markers that is not hexadecimal goes through LegacyUnscramble instead, and in
  // every decoded case both markers are removed.
  const std::vector<Case> cases = {
      {"no marker", "PASSWORD=secret", "PASSWORD=secret"},
      {"one marker only", "X " + FF + "550E118CDFA2", "X " + FF + "550E118CDFA2"},
      {"text around kept", "a" + FF + "550E118CDFA2" + FF + "b", "asecretb"},
      {"only the first pair", FF + "47" + FF + FF + "47" + FF, "a" + FF + "47" + FF},
      {"not hexadecimal", "P=\"" + FF + "A0\"x" + FF + "\"", "P=\"\xFCl'o\""},
      {"empty segment", "P=" + FF + FF, "P="},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = {c.line};
    DecodeScrambledSegments(lines, 0);
    EXPECT_EQ(lines[0], c.decoded) << c.name;
  }
}

TEST(Scramble, DecodeStartsAtTheGivenLine) {
  const std::string segment = FF + "47" + FF;
  std::vector<std::string> lines = {segment, segment, segment};
  DecodeScrambledSegments(lines, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{segment, "a", "a"}));
  DecodeScrambledSegments(lines, 5);  // past the end: nothing
  EXPECT_EQ(lines[0], segment);
}
