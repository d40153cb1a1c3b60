#pragma once
// INI files with the rules of the Windows profile functions: sections and keys match without
// regard to ASCII letter case, the first match wins, values are read as written (blanks
// around them trimmed, quotes kept), lines starting with ';' are comments. A write changes
// only its own line: an existing key gets its new value in place, a new key goes after the
// last entry of its section, a new section at the end; everything else of the file, its
// comments and its line ends (CR LF for a new file) stay as they were. The file is created on
// the first write (its folder must exist) and replaced atomically. A header without its
// closing bracket starts a section that no name finds.
// Tests: tests/support/ini_file_test.cpp
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace support {

// The parsed text of one INI file. Any bytes are accepted.
class TIniText {
 public:
  TIniText() = default;
  explicit TIniText(std::string_view text);

  // Nullptr when the section or the key is missing.
  const std::string* Find(std::string_view section, std::string_view key) const;
  std::vector<std::string> Sections() const;                       // first spelling, file order
  std::vector<std::string> Keys(std::string_view section) const;   // of the first such section
  bool SectionExists(std::string_view section) const;

  // False when a name or the value could not be written back as one line (CR, LF, or a
  // section name with ']' / a key with '=' or a leading '[' or ';').
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

  std::string Text() const;

 private:
  struct TLine {
    std::string Raw{};      // as in the file, without its line end
    std::string Section{};  // for a section header: the trimmed name
    std::string Key{};      // for an entry: the trimmed key
    std::string Value{};    // for an entry: the trimmed value
    bool Closed = false;    // a section header with its ']'; one without is found by no name
    enum class Kind { Other, Section, Entry } Kind = Kind::Other;
  };
  static TLine Classify(std::string raw);
  // Index of the first header of the section, or -1; [begin, end) are its lines.
  long FindSection(std::string_view section, size_t& end) const;

  std::vector<TLine> lines_;
  std::string eol_ = "\r\n";
  bool finalEol_ = true;
};

// One INI file on disk; every call reads the file again, so other writers are seen.
class TIniFile {
 public:
  explicit TIniFile(std::string path) : path_(std::move(path)) {}
  const std::string& FileName() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // Whole numbers only; `fallback` when missing or not a number.
  long long ReadInteger(std::string_view section, std::string_view key,
                        long long fallback) const;
  // "0" is false, any other number true; `fallback` when missing or not a number.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // its keys
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  Status WriteString(std::string_view section, std::string_view key, std::string_view value);
  Status WriteInteger(std::string_view section, std::string_view key, long long value);
  Status WriteBool(std::string_view section, std::string_view key, bool value);
  Status DeleteKey(std::string_view section, std::string_view key);
  Status EraseSection(std::string_view section);

 private:
  TIniText Load() const;  // empty when the file cannot be read
  template <class Change>
  Status Update(Change change);

  std::string path_;
};

}  // namespace support
