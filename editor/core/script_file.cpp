#include "editor/core/script_file.h"

#include <optional>

#include "support/scramble.h"
#include "support/text_lines.h"
#include "support/whole_file.h"

namespace editor {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Length of the UTF-8 sequence starting at text[i], 0 when it is not a valid one
// (overlong forms, surrogates and code points above U+10FFFF are invalid).
size_t Utf8SequenceLength(std::string_view text, size_t i, char32_t& codePoint) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  }
  size_t length = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) length = 2, codePoint = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3, codePoint = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4, codePoint = b0 & 0x07, min = 0x10000;
  else return 0;
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (b & 0x3F);
  }
  if (codePoint < min || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

// Nullopt when the text holds a character Latin-1 cannot store (or is not UTF-8 at all).
std::optional<std::string> Utf8ToLatin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t length = Utf8SequenceLength(text, i, cp);
    if (length == 0 || cp > 0xFF) return std::nullopt;
    out += static_cast<char>(cp);
    i += length;
  }
  return out;
}

std::string_view LineEndText(TLineEnd end) {
  switch (end) {
    case TLineEnd::CrLf: return "\r\n";
    case TLineEnd::Lf: return "\n";
    case TLineEnd::Cr: return "\r";
  }
  return "\n";
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t length = Utf8SequenceLength(text, i, cp);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

TScriptFile SplitScriptBytes(std::string_view bytes) {
  TScriptFile file;
  file.Lines = support::SplitTextLines(bytes);
  const size_t end = bytes.find_first_of("\r\n");
  if (end != std::string_view::npos)
    file.LineEnd = bytes.compare(end, 2, "\r\n") == 0 ? TLineEnd::CrLf
                   : bytes[end] == '\r'              ? TLineEnd::Cr
                                                      : TLineEnd::Lf;
  file.FinalLineEnd = !bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n');
  return file;
}

TTextEncoding EncodingToWrite(const TScriptFile& file) {
  switch (file.Encoding) {
    case TTextEncoding::Utf8: return TTextEncoding::Utf8;
    case TTextEncoding::Latin1:
      for (const auto& line : file.Lines)
        if (!Utf8ToLatin1(line)) return TTextEncoding::Utf8;
      return TTextEncoding::Latin1;
  }
  return TTextEncoding::Utf8;
}

support::Result<TScriptFile> ReadScriptFile(const std::string& path) {
  auto bytes = support::ReadWholeFile(path);
  if (!bytes) return bytes.Error();
  std::string_view text = bytes.Value();
  const bool bom = text.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  if (bom) text.remove_prefix(kUtf8Bom.size());

  TScriptFile file = SplitScriptBytes(text);
  // The cipher text between the 0xFF markers is not text in any encoding: decode it first,
  // then judge the encoding on what the user will see.
  support::DecodeScrambledSegments(file.Lines, 0);
  bool utf8 = true;
  for (const auto& line : file.Lines)
    if (!IsValidUtf8(line)) utf8 = false;
  file.ByteOrderMark = bom && utf8;
  // Three bytes that only looked like a mark: they stay part of the Latin-1 text.
  if (bom && !utf8) file.Lines.front().insert(0, kUtf8Bom);
  if (!utf8) {
    file.Encoding = TTextEncoding::Latin1;
    for (auto& line : file.Lines) line = Latin1ToUtf8(line);
  }
  return file;
}

std::string ScriptFileBytes(const TScriptFile& file) {
  const TTextEncoding encoding = EncodingToWrite(file);
  std::vector<std::string> lines = file.Lines;
  if (encoding == TTextEncoding::Latin1)
    for (auto& line : lines) line = *Utf8ToLatin1(line);
  // Scrambled after encoding, so a password is scrambled in the file's own bytes, as it was
  // decoded from them.
  support::ScrambleScriptPasswords(lines);

  const std::string_view end = LineEndText(file.LineEnd);
  std::string out;
  if (file.ByteOrderMark && encoding == TTextEncoding::Utf8) out += kUtf8Bom;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (i + 1 < lines.size() || file.FinalLineEnd) out += end;
  }
  return out;
}

support::Status WriteScriptFile(const std::string& path, const TScriptFile& file) {
  return support::ReplaceFileAtomically(path, ScriptFileBytes(file));
}

}  // namespace editor
