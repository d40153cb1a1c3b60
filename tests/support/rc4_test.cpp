// The RC4 cipher: published test vectors, the key-text rule, the key length limits, and the
// block-wise file transform with its replacement of the output.
#include "support/rc4.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support/temp_dir.h"

namespace {

using support::TRc4;
using testing_support::TTempDir;

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(Rc4, PublishedVectors) {
  struct Case {
    std::string key, plain, cipherHex;
  } cases[] = {
      {"Key", "Plaintext", "bbf316e8d940af0ad3"},
      {"Wiki", "pedia", "1021bf0420"},
      {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
      // RFC 6229, 40-bit key 0x0102030405: the first 32 bytes of keystream.
      {std::string("\x01\x02\x03\x04\x05"), std::string(32, '\0'),
       "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
  };
  for (const Case& c : cases) {
    auto cipher = TRc4::FromKeyBytes(c.key);
    ASSERT_TRUE(cipher) << c.key;
    const std::string encrypted = cipher.Value().Apply(c.plain);
    EXPECT_EQ(Hex(encrypted), c.cipherHex) << c.key;
    // The same operation decrypts; each use restarts the keystream.
    EXPECT_EQ(cipher.Value().Apply(encrypted), c.plain) << c.key;
  }
}

TEST(Rc4, KeyTextKeepsLettersAndDigitsOnly) {
  struct Case {
    std::string text, key;
  } cases[] = {
      {"ab-c", "ab0c"},
      {"Pass Word_9!", "Pass0Word090"},
      {"\xc3\xa4x", "00x"},  // bytes of a non-ASCII letter are not letters here
      {std::string("a\0b", 3), "a0b"},
  };
  for (const Case& c : cases) EXPECT_EQ(TRc4::KeyBytes(c.text), c.key) << c.text;
  // The key text is used through the rule: "ab-c" encrypts as "ab0c" does.
  EXPECT_EQ(TRc4::FromKeyText("ab-c").Value().Apply("hello"),
            TRc4::FromKeyBytes("ab0c").Value().Apply("hello"));
}

TEST(Rc4, KeyLengthFrom1To256) {
  EXPECT_TRUE(TRc4::FromKeyText("k"));
  EXPECT_TRUE(TRc4::FromKeyText(std::string(256, 'k')));
  for (const std::string& bad : {std::string(), std::string(257, 'k')}) {
    const auto cipher = TRc4::FromKeyText(bad);
    ASSERT_FALSE(cipher) << bad.size();
    EXPECT_EQ(cipher.Error().Message, "RC4: Invalid key length");
  }
}

TEST(Rc4, FileBlocksEachRestartTheKeystream) {
  TTempDir dir;
  std::string plain;
  for (size_t i = 0; i < 2 * support::kRc4BlockSize + 123; ++i)
    plain += static_cast<char>((i * 7 + i / 13) & 0xFF);
  const std::string in = dir.WriteFile("plain.bin", plain);
  const std::string out = dir.Str() + "/plain.bin.rc4";
  const TRc4 cipher = TRc4::FromKeyText("secret").Value();
  ASSERT_TRUE(support::Rc4TransformFile(in, out, cipher));

  // Same length, no header; every block combined with the keystream from its start.
  std::string expected;
  for (size_t at = 0; at < plain.size(); at += support::kRc4BlockSize)
    expected += cipher.Apply(std::string_view(plain).substr(at, support::kRc4BlockSize));
  EXPECT_EQ(TTempDir::ReadFile(out), expected);

  // In place: the output replaces its own input only once complete.
  ASSERT_TRUE(support::Rc4TransformFile(out, out, cipher));
  EXPECT_EQ(TTempDir::ReadFile(out), plain);
  std::size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 2u);  // no temporary file left behind
}

TEST(Rc4, MissingInputLeavesTheOutputAlone) {
  TTempDir dir;
  const std::string out = dir.WriteFile("kept.txt", "old");
  const auto status = support::Rc4TransformFile(dir.Str() + "/missing", out,
                                                TRc4::FromKeyText("k").Value());
  ASSERT_FALSE(status);
  EXPECT_EQ(status.Error().Code, ENOENT);
  EXPECT_EQ(TTempDir::ReadFile(out), "old");
}

}  // namespace
