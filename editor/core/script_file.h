#pragma once
// A script file as the editor holds it: its lines as UTF-8 with passwords in plain text, plus
// what is needed to write it back as it came (encoding, line ends, byte order mark, the final
// line end). Reading decodes the scrambled password segments from the raw bytes first, so a
// password's cipher text never decides the encoding; writing encodes the lines back, scrambles
// the password statements and replaces the file atomically. A file this editor wrote comes
// back byte for byte after a read and a write.
// Tests: tests/editor/script_file_test.cpp
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace editor {

// Valid UTF-8 is edited as UTF-8; any other file is taken as Latin-1 (every byte one
// character, so nothing is lost).
enum class TTextEncoding { Utf8, Latin1 };
enum class TLineEnd { CrLf, Lf, Cr };

struct TScriptFile {
  std::vector<std::string> Lines;  // UTF-8, passwords in plain text, no line ends
  TTextEncoding Encoding = TTextEncoding::Utf8;
  // The first line end of the file decides. New documents get LF, the Linux convention; the
  // runner accepts CR LF, CR and LF alike.
  TLineEnd LineEnd = TLineEnd::Lf;
  bool FinalLineEnd = true;  // the last line ended with a line end
  bool ByteOrderMark = false;  // a UTF-8 file that started with EF BB BF
};

// The bytes split at CR LF, CR or LF (as the runner splits them), with the line-end facts.
// Encoding left as UTF-8 and the bytes untouched.
TScriptFile SplitScriptBytes(std::string_view bytes);

bool IsValidUtf8(std::string_view text);
std::string Latin1ToUtf8(std::string_view text);

// The encoding a write uses: the file's own, except that Latin-1 text which gained a
// character Latin-1 cannot hold is written as UTF-8 rather than lose that character.
TTextEncoding EncodingToWrite(const TScriptFile& file);

// The whole file as the editor shows it: split, password segments decoded, then the encoding
// decided on the decoded bytes and the lines turned into UTF-8.
support::Result<TScriptFile> ReadScriptFile(const std::string& path);
// The bytes WriteScriptFile would write.
std::string ScriptFileBytes(const TScriptFile& file);
// Writes to a temporary file in the target's folder and renames it over the target, so a
// failed write leaves the old file as it was.
support::Status WriteScriptFile(const std::string& path, const TScriptFile& file);

}  // namespace editor
