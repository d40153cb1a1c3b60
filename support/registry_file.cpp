/*
 * Reads and writes the line-based text of one root key: a header line, stray lines, then for each
 * key a bracketed path followed by its "Name=type:payload" value lines and its kept lines.
 * ParseRegistryText splits the text into lines and merges repeated key sections through
 * TRegHive::Add. It files every line it cannot take as a value into the Kept list of the hive, or
 * of the last key read. RegistryText writes the hive back in the same shape, percent-escaping
 * names, paths and string payloads so that Unescape restores them byte for byte. Kept lines come
 * back after their key's values, so a round trip keeps them but may move them.
 */
#include "support/registry_file.h"

#include <cstdint>
#include <optional>

#include "support/text.h"

namespace support {

namespace {

// Lower-case digits, used for both %xx escapes and hex payloads; HexDigit reads either case back.
constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kHeader =
    "; registry store, one root key; values: sz text, dword number, hex bytes";

// Control bytes, DEL and '%' are escaped everywhere, so no payload can break a line and a literal
// '%' never reads as an escape. Names and paths also escape '=' and ']', so the first '=' of a
// value line always ends the name. Bytes from 0x80 up pass through unchanged.
bool NeedsEscape(unsigned char c, bool isName) {
  return c < 0x20 || c == 0x7f || c == '%' || (isName && (c == '=' || c == ']'));
}

void AppendEscaped(std::string &out, std::string_view s, bool isName) {
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c, isName)) {
      out.push_back('%');
      // Example: '=' (0x3D) becomes "%3d", and a newline becomes "%0a".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char l = LowerChar(c);
  return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

// Undoes AppendEscaped; a '%' not followed by two hex digits stays as it is.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The test i + 2 < size means both digit positions exist, so "ab%4" keeps its '%' and '4' as
    // they are.
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

bool ParseHexBytes(std::string_view s, std::string &out) {
  // Two digits per byte, so an odd length cannot be valid; an empty payload is valid and gives no
  // bytes. Bytes are appended to `out`, not written over it.
  if (s.size() % 2 != 0) return false;
  for (size_t i = 0; i < s.size(); i += 2) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

// "Name=type:payload"; false when the line is not a value.
bool ParseValueLine(std::string_view line, TRegValue &value) {
  // Written names escape '=', so the first '=' ends the name and any later one belongs to the
  // payload.
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  value.Name = Unescape(line.substr(0, eq));
  const std::string_view rest = line.substr(eq + 1);
  // Only the first ':' splits, so a string payload may hold further colons.
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view type = rest.substr(0, colon), payload = rest.substr(colon + 1);
  if (type == "sz") {
    value.Type = TRegDataType::String;
    value.Bytes = Unescape(payload);
    return true;
  }
  if (type == "hex") {
    value.Type = TRegDataType::Binary;
    return ParseHexBytes(payload, value.Bytes);
  }
  long long n = 0;
  // A dword must fit in 32 signed bits: "dword:2147483648" fails, and an unknown type such as
  // "qword" fails too, so the caller keeps the line as it stands.
  if (type == "dword" && TryParseInt(payload, n) && n >= INT32_MIN && n <= INT32_MAX) {
    value.Type = TRegDataType::Integer;
    value.Integer = static_cast<std::int32_t>(n);
    return true;
  }
  return false;
}

}  // namespace

std::string NormalizeKeyPath(std::string_view path) {
  std::string out;
  size_t pos = 0;
  // The '<=' bound lets the part after the last separator be appended; for an empty path the loop
  // runs once and returns "".
  while (pos <= path.size()) {
    size_t end = path.find('\\', pos);
    if (end == std::string_view::npos) end = path.size();
    if (end > pos) {
      if (!out.empty()) out.push_back('\\');
      out.append(path.substr(pos, end - pos));
    }
    pos = end + 1;
  }
  return out;
}

bool IsBelow(std::string_view path, std::string_view parent) {
  // The root holds every non-empty path.
  if (parent.empty()) return !path.empty();
  // There must be a separator right after the parent and at least one byte after it: "a\b" is
  // below "a" (size 3 > 2, '\' at index 1), while "ab" and "a" are not.
  return path.size() > parent.size() + 1 && path[parent.size()] == '\\' &&
         SameText(path.substr(0, parent.size()), parent);
}

TRegValue *TRegKey::Find(std::string_view name) {
  for (auto &v : Values)
    if (SameText(v.Name, name)) return &v;
  return nullptr;
}

const TRegValue *TRegKey::Find(std::string_view name) const {
  // Delegates to the non-const search, which only reads.
  return const_cast<TRegKey *>(this)->Find(name);
}

TRegKey *TRegHive::Find(std::string_view path) {
  for (auto &k : Keys)
    if (SameText(k.Path, path)) return &k;
  return nullptr;
}

const TRegKey *TRegHive::Find(std::string_view path) const {
  return const_cast<TRegHive *>(this)->Find(path);
}

bool TRegHive::Exists(std::string_view path) const {
  // The root always exists, even in an empty hive.
  if (path.empty()) return true;
  // A key is implied by any stored descendant, so "a" exists when only "a\b" was added.
  for (const auto &k : Keys)
    if (SameText(k.Path, path) || IsBelow(k.Path, path)) return true;
  return false;
}

TRegKey &TRegHive::Add(std::string_view path) {
  // Lookup uses SameText, so a second spelling of an existing path returns the first key and keeps
  // its spelling.
  if (TRegKey *key = Find(path)) return *key;
  // push_back may reallocate Keys, which leaves earlier pointers and references into it stale.
  Keys.push_back(TRegKey{.Path = std::string(path), .Values = {}});
  return Keys.back();
}

TRegHive ParseRegistryText(std::string_view text) {
  TRegHive hive;
  TRegKey *current = nullptr;  // where values go; none after a damaged key line
  // Where the other lines go: the hive's own list, or the key last read (by index: adding
  // keys moves them). A damaged key line and what follows it stay with the key before.
  std::optional<size_t> keptIn;
  const auto keep = [&](std::string_view line) {
    (keptIn ? hive.Keys[*keptIn].Kept : hive.Kept).emplace_back(line);
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // CRLF text reads like LF text. A final newline adds no empty last line, because the loop
    // stops once pos reaches the end.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == kHeader) continue;  // written anew each time
    // A key line starts with '[' and has a ']' after it; the last ']' ends the path, and anything
    // after it is dropped.
    const size_t close = line.empty() || line[0] != '[' ? std::string_view::npos : line.rfind(']');
    if (close != std::string_view::npos) {
      // Unescaped, then normalized, so "[a\\b\]" and "[a\b]" fill the same key.
      current = &hive.Add(NormalizeKeyPath(Unescape(line.substr(1, close - 1))));
      // The index comes from the key's position in Keys, which stays correct after later Adds move
      // the vector.
      keptIn = static_cast<size_t>(current - hive.Keys.data());
      continue;
    }
    // A '[' line without ']' stops values going to the key before it, so the lines that follow are
    // kept rather than merged into that key.
    if (!line.empty() && line[0] == '[') current = nullptr;
    // A fresh value on each line, so Bytes starts empty before ParseHexBytes appends to it.
    TRegValue value;
    // The first of two values of one name wins; the second is kept as a line all the same.
    if (current == nullptr || !ParseValueLine(line, value) || current->Find(value.Name) != nullptr)
      keep(line);
    else
      current->Values.push_back(std::move(value));
  }
  return hive;
}

std::string RegistryText(const TRegHive &hive) {
  // The header goes first, and the parser skips it on reading, so it never piles up in Kept.
  std::string text(kHeader);
  text.push_back('\n');
  // Hive-level kept lines go before any key, so on reading they land in hive.Kept again.
  for (const std::string &line : hive.Kept) text.append(line).push_back('\n');
  for (const auto &key : hive.Keys) {
    text.push_back('[');
    // Paths are escaped like names, so a ']' or a control byte in a path cannot end the key line
    // early.
    AppendEscaped(text, key.Path, true);
    text.append("]\n");
    for (const auto &v : key.Values) {
      AppendEscaped(text, v.Name, true);
      switch (v.Type) {
        case TRegDataType::String:
          text.append("=sz:");
          // String payloads leave '=' and ']' unescaped, since only the first '=' and the first
          // ':' split the line.
          AppendEscaped(text, v.Bytes, false);
          break;
        case TRegDataType::Integer:
          // Signed decimal: for example, -1 is written as "=dword:-1".
          text.append("=dword:").append(std::to_string(v.Integer));
          break;
        case TRegDataType::Binary:
          text.append("=hex:");
          for (const char ch : v.Bytes) {
            const auto c = static_cast<unsigned char>(ch);
            // Binary needs no escaping: two lower-case hex digits per byte, which ParseHexBytes
            // reads back.
            text.push_back(kHex[c >> 4]);
            text.push_back(kHex[c & 15]);
          }
          break;
      }
      text.push_back('\n');
    }
    // Kept lines follow the values, so on reading they fall to this key again.
    for (const std::string &line : key.Kept) text.append(line).push_back('\n');
  }
  return text;
}

}  // namespace support
