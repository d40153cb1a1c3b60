// Script files through the editor: what the user sees after opening a file, and the bytes a
// save writes back (encodings, line ends, scrambled passwords).
#include "editor/core/script_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scramble.h"
#include "test_support/temp_dir.h"

namespace {

using editor::TLineEnd;
using editor::TTextEncoding;

std::string Scrambled(const std::string& plain) {
  return std::string("\xFF") + support::ScrambleToHex(plain, support::PasswordKey) + "\xFF";
}

struct TRoundTrip {
  const char* name;
  std::string bytes;                    // the file on disk
  std::vector<std::string> lines;       // what the editor shows (UTF-8, plain passwords)
  TTextEncoding encoding;
  TLineEnd lineEnd;
  bool finalLineEnd;
};

// Every file here is one this editor could have written, so open + save must give it back
// byte for byte.
const std::vector<TRoundTrip>& RoundTrips() {
  static const std::vector<TRoundTrip> cases = {
      {"Utf8CrLf", "Host=\"h\xC3\xA9\"\r\nconnect\r\n", {"Host=\"h\xC3\xA9\"", "connect"},
       TTextEncoding::Utf8, TLineEnd::CrLf, true},
      {"Utf8LfNoFinalEnd", "a\n\nb", {"a", "", "b"}, TTextEncoding::Utf8, TLineEnd::Lf, false},
      {"OldMacCr", "a\rb\r", {"a", "b"}, TTextEncoding::Utf8, TLineEnd::Cr, true},
      {"Latin1", "; caf\xE9\r\nUser=\"J\xFCrgen\"\r\n",
       {"; caf\xC3\xA9", "User=\"J\xC3\xBCrgen\""}, TTextEncoding::Latin1, TLineEnd::CrLf, true},
      {"C1BytesKeptAsLatin1", "x\x80\x9F\n", {"x\xC2\x80\xC2\x9F"}, TTextEncoding::Latin1,
       TLineEnd::Lf, true},
      // The 0xFF markers are not UTF-8; judged on the raw bytes, every file with a password
      // would turn Latin-1 and its other characters would be shown wrongly.
      {"PasswordInUtf8File", "; \xC3\xBC\r\nPassword=\"" + Scrambled("s3cret") + "\"\r\n",
       {"; \xC3\xBC", "Password=\"s3cret\""}, TTextEncoding::Utf8, TLineEnd::CrLf, true},
      {"DialPasswordInLatin1File",
       "; \xFC\nDialLoginPassword=\"" + Scrambled("p\xE4ss") + "\"\n",
       {"; \xC3\xBC", "DialLoginPassword=\"p\xC3\xA4ss\""}, TTextEncoding::Latin1, TLineEnd::Lf,
       true},
      {"ByteOrderMark", "\xEF\xBB\xBFHost=\"x\"\n", {"Host=\"x\""}, TTextEncoding::Utf8,
       TLineEnd::Lf, true},
      {"MarkThatIsNoMark", "\xEF\xBB\xBF\xFF\n", {"\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xBF"},
       TTextEncoding::Latin1, TLineEnd::Lf, true},
      {"EmptyFile", "", {}, TTextEncoding::Utf8, TLineEnd::Lf, false},
      {"OnlyALineEnd", "\r\n", {""}, TTextEncoding::Utf8, TLineEnd::CrLf, true},
      {"NulByteKept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}, TTextEncoding::Utf8,
       TLineEnd::Lf, true},
  };
  return cases;
}

TEST(ScriptFile, OpenShowsTheTextAndSaveGivesBackTheSameBytes) {
  testing_support::TTempDir dir;
  for (const auto& c : RoundTrips()) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.WriteFile(std::string(c.name) + ".ftp", c.bytes);
    const auto read = editor::ReadScriptFile(path);
    ASSERT_TRUE(read.Ok()) << read.Error().Message;
    const editor::TScriptFile& file = read.Value();
    EXPECT_EQ(file.Lines, c.lines);
    EXPECT_EQ(file.Encoding, c.encoding);
    EXPECT_EQ(file.LineEnd, c.lineEnd);
    EXPECT_EQ(file.FinalLineEnd, c.finalLineEnd);

    ASSERT_TRUE(editor::WriteScriptFile(path, file).Ok());
    EXPECT_EQ(testing_support::TTempDir::ReadFile(path), c.bytes);
  }
}

TEST(ScriptFile, PasswordsTypedInPlainAreWrittenScrambledAndReadBackPlain) {
  testing_support::TTempDir dir;
  const std::string path = dir.Str() + "/new.ftp";
  editor::TScriptFile file;  // a new document: UTF-8, LF
  file.Lines = {"  password = \"Gr\xC3\xBC\xC3\x9F" "e\"", "DialLoginPassword=\"%%pw%%\"", "x"};
  ASSERT_TRUE(editor::WriteScriptFile(path, file).Ok());

  const std::string bytes = testing_support::TTempDir::ReadFile(path);
  EXPECT_EQ(bytes, "Password=\"" + Scrambled("Gr\xC3\xBC\xC3\x9F" "e") +
                       "\"\nDialLoginPassword=\"%%pw%%\"\nx\n");
  const auto back = editor::ReadScriptFile(path);
  ASSERT_TRUE(back.Ok());
  EXPECT_EQ(back.Value().Encoding, TTextEncoding::Utf8);
  EXPECT_EQ(back.Value().Lines,
            (std::vector<std::string>{"Password=\"Gr\xC3\xBC\xC3\x9F" "e\"",
                                      "DialLoginPassword=\"%%pw%%\"", "x"}));
}

TEST(ScriptFile, Latin1TextThatGainedOtherCharactersIsSavedAsUtf8) {
  testing_support::TTempDir dir;
  const std::string path = dir.WriteFile("l1.ftp", "; caf\xE9\r\n");
  auto read = editor::ReadScriptFile(path);
  ASSERT_TRUE(read.Ok());
  editor::TScriptFile file = read.Value();
  EXPECT_EQ(editor::EncodingToWrite(file), TTextEncoding::Latin1);

  file.Lines.push_back("; 5 \xE2\x82\xAC");  // the euro sign is not in Latin-1
  EXPECT_EQ(editor::EncodingToWrite(file), TTextEncoding::Utf8);
  ASSERT_TRUE(editor::WriteScriptFile(path, file).Ok());
  EXPECT_EQ(testing_support::TTempDir::ReadFile(path),
            "; caf\xC3\xA9\r\n; 5 \xE2\x82\xAC\r\n");
}

TEST(ScriptFile, MissingFileAndUnwritableTargetAreErrors) {
  testing_support::TTempDir dir;
  const auto missing = editor::ReadScriptFile(dir.Str() + "/none.ftp");
  ASSERT_FALSE(missing.Ok());
  EXPECT_FALSE(missing.Error().Message.empty());

  // A file where the folder should be: no privileges make this writable, not even root's.
  const std::string notAFolder = dir.WriteFile("plain", "x");
  EXPECT_FALSE(editor::WriteScriptFile(notAFolder + "/s.ftp", editor::TScriptFile{}).Ok());
}

struct TUtf8Case {
  const char* name;
  std::string text;
  bool valid;
};

TEST(ScriptFile, Utf8Validation) {
  const std::vector<TUtf8Case> cases = {
      {"Ascii", "abc", true},
      {"TwoByte", "\xC3\xA9", true},
      {"FourByte", "\xF0\x9F\x98\x80", true},
      {"Truncated", "\xC3", false},
      {"OverlongSlash", "\xC0\xAF", false},
      {"OverlongThreeByte", "\xE0\x80\xAF", false},
      {"Surrogate", "\xED\xA0\x80", false},
      {"AboveUnicode", "\xF4\x90\x80\x80", false},
      {"LoneContinuation", "\x80", false},
      {"Marker", "\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(editor::IsValidUtf8(c.text), c.valid) << c.name;
}

}  // namespace
