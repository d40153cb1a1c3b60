/*
 * Parses INI text into classified lines (TIniText) that keep each raw line, so Text() writes back
 * everything not changed. TIniFile reads the file again on every call: reads go through Load, and
 * writes go through Update, which parses the file, applies one change to the lines and replaces
 * the file atomically. Sections and keys are found through FindSection, which returns the line
 * range of the first matching closed header.
 */
#include "support/ini_file.h"

#include <cerrno>

#include "support/text.h"
#include "support/whole_file.h"

namespace support {

namespace {

bool HasLineBreak(std::string_view s) {
  return s.find('\r') != std::string_view::npos || s.find('\n') != std::string_view::npos;
}

}  // namespace

TIniText::TLine TIniText::Classify(std::string raw) {
  TLine line{.Raw = std::move(raw)};
  const std::string t = Trim(line.Raw);
  // Blank lines and ';' comments stay Kind::Other and keep only their raw text.
  if (t.empty() || t[0] == ';') return line;
  if (t[0] == '[') {
    const size_t close = t.find(']');
    line.Kind = TLine::Kind::Section;
    line.Closed = close != std::string::npos;
    // The name runs from after '[' to the first ']', or to the end when there is none: "[ Main ]x"
    // gives "Main", and "[Main" gives an unclosed "Main".
    line.Section = Trim(std::string_view(t).substr(1, close == std::string::npos ? t.size() - 1
                                                                                 : close - 1));
    return line;
  }
  const size_t eq = t.find('=');
  // A line without '=' is kept but is neither an entry nor a header.
  if (eq == std::string::npos) return line;
  line.Kind = TLine::Kind::Entry;
  // The key ends at the first '=', so "a = b=c" has key "a" and value "b=c".
  line.Key = Trim(std::string_view(t).substr(0, eq));
  line.Value = Trim(std::string_view(t).substr(eq + 1));
  return line;
}

TIniText::TIniText(std::string_view text) {
  if (text.empty()) return;
  const size_t firstLf = text.find('\n');
  // The line end is taken from the first line: CR LF when it ends in "\r\n", otherwise LF. A text
  // with no LF at all gets CR LF for any lines added.
  eol_ = firstLf != std::string_view::npos && firstLf > 0 && text[firstLf - 1] == '\r' ? "\r\n"
         : firstLf != std::string_view::npos                                         ? "\n"
                                                                                     : "\r\n";
  // "a\n" parses to the single line "a" with finalEol_ set, so Text() returns "a\n" again rather
  // than adding an empty line.
  finalEol_ = text.back() == '\n';
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    lines_.push_back(Classify(std::string(raw)));
    pos = end + 1;
  }
}

long TIniText::FindSection(std::string_view section, size_t& end) const {
  const std::string name = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].Kind != TLine::Kind::Section || !lines_[i].Closed ||
        !SameText(lines_[i].Section, name))
      continue;
    end = i + 1;
    while (end < lines_.size() && lines_[end].Kind != TLine::Kind::Section) ++end;
    return static_cast<long>(i);
  }
  return -1;
}

const std::string* TIniText::Find(std::string_view section, std::string_view key) const {
  size_t end = 0;
  const long start = FindSection(section, end);
  if (start < 0) return nullptr;
  const std::string name = Trim(key);
  // Only the first matching key of the first matching section counts; later duplicates are
  // ignored.
  for (size_t i = static_cast<size_t>(start) + 1; i < end; ++i)
    if (lines_[i].Kind == TLine::Kind::Entry && SameText(lines_[i].Key, name))
      return &lines_[i].Value;
  return nullptr;
}

std::vector<std::string> TIniText::Sections() const {
  std::vector<std::string> names;
  for (const auto& line : lines_) {
    if (line.Kind != TLine::Kind::Section || !line.Closed) continue;
    bool seen = false;
    // Duplicate names are merged without regard to case, keeping the first spelling.
    for (const auto& n : names) seen = seen || SameText(n, line.Section);
    if (!seen) names.push_back(line.Section);
  }
  return names;
}

std::vector<std::string> TIniText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  size_t end = 0;
  const long start = FindSection(section, end);
  if (start < 0) return keys;
  for (size_t i = static_cast<size_t>(start) + 1; i < end; ++i) {
    if (lines_[i].Kind != TLine::Kind::Entry || lines_[i].Key.empty()) continue;
    bool seen = false;
    for (const auto& k : keys) seen = seen || SameText(k, lines_[i].Key);
    if (!seen) keys.push_back(lines_[i].Key);
  }
  return keys;
}

bool TIniText::SectionExists(std::string_view section) const {
  size_t end = 0;
  return FindSection(section, end) >= 0;
}

bool TIniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string s = Trim(section), k = Trim(key);
  // Names are trimmed before checking; a value is refused only for a line break.
  if (HasLineBreak(s) || HasLineBreak(k) || HasLineBreak(value) ||
      s.find(']') != std::string::npos || k.empty() || k.find('=') != std::string::npos ||
      k[0] == '[' || k[0] == ';')
    return false;
  const std::string entry = k + "=" + std::string(value);
  size_t end = 0;
  const long start = FindSection(s, end);
  if (start < 0) {
    // A blank line separates a new section from a non-blank last line.
    if (!lines_.empty() && !Trim(lines_.back().Raw).empty()) lines_.push_back(Classify(""));
    lines_.push_back(Classify("[" + s + "]"));
    lines_.push_back(Classify(entry));
    finalEol_ = true;
    return true;
  }
  size_t last = static_cast<size_t>(start);  // the header, or the section's last entry
  for (size_t i = last + 1; i < end; ++i) {
    if (lines_[i].Kind != TLine::Kind::Entry) continue;
    if (SameText(lines_[i].Key, k)) {
      // The line is rebuilt as "key=value", keeping the existing key's spelling but not the
      // original spacing around '='.
      lines_[i] = Classify(lines_[i].Key + "=" + std::string(value));
      return true;
    }
    last = i;
  }
  // The new entry goes after the last entry (or the header), so blank lines and comments trailing
  // the section stay after it.
  lines_.insert(lines_.begin() + static_cast<long>(last) + 1, Classify(entry));
  // When the insert became the very last line, for example last = 2 in 3 lines giving 4 lines, the
  // text gains a final line end.
  if (last + 2 == lines_.size()) finalEol_ = true;
  return true;
}

void TIniText::DeleteKey(std::string_view section, std::string_view key) {
  size_t end = 0;
  const long start = FindSection(section, end);
  if (start < 0) return;
  const std::string name = Trim(key);
  for (size_t i = static_cast<size_t>(start) + 1; i < end; ++i) {
    // Only the first matching key is removed; duplicates stay.
    if (lines_[i].Kind == TLine::Kind::Entry && SameText(lines_[i].Key, name)) {
      lines_.erase(lines_.begin() + static_cast<long>(i));
      return;
    }
  }
}

void TIniText::EraseSection(std::string_view section) {
  size_t end = 0;
  const long start = FindSection(section, end);
  // Removes the first matching header and its lines up to the next header; a later section with
  // the same name stays.
  if (start >= 0) lines_.erase(lines_.begin() + start, lines_.begin() + static_cast<long>(end));
}

std::string TIniText::Text() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    text.append(lines_[i].Raw);
    // Every line but the last gets eol_; the last gets one only when finalEol_ is set.
    if (i + 1 < lines_.size() || finalEol_) text.append(eol_);
  }
  return text;
}

TIniText TIniFile::Load() const {
  const auto bytes = ReadWholeFile(path_);
  // Any read error gives an empty text, so reads fall back to their defaults.
  return bytes ? TIniText(bytes.Value()) : TIniText();
}

template <class Change>
Status TIniFile::Update(Change change) {
  auto bytes = ReadWholeFile(path_);
  // A missing file counts as empty, so the first write creates it; any other read error stops the
  // write.
  if (!bytes && bytes.Error().Code != ENOENT) return bytes.Error();
  TIniText text(bytes ? std::string_view(bytes.Value()) : std::string_view());
  // Set refused the name or value; code 0 marks it as no system error.
  if (!change(text)) return TError{0, "Cannot write this entry to " + path_};
  return ReplaceFileAtomically(path_, text.Text());
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
  const TIniText text = Load();
  const std::string* value = text.Find(section, key);
  return value != nullptr ? *value : std::string(fallback);
}

long long TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                long long fallback) const {
  long long n = 0;
  return TryParseInt(ReadString(section, key, ""), n) ? n : fallback;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // The fallback is turned into 1 or 0, so a missing or non-numeric value returns it unchanged.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSections() const { return Load().Sections(); }

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  return Load().Keys(section);
}

bool TIniFile::SectionExists(std::string_view section) const {
  return Load().SectionExists(section);
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Load().Find(section, key) != nullptr;
}

Status TIniFile::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
  return Update([&](TIniText& text) { return text.Set(section, key, value); });
}

Status TIniFile::WriteInteger(std::string_view section, std::string_view key, long long value) {
  return WriteString(section, key, std::to_string(value));
}

Status TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

Status TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  return Update([&](TIniText& text) {
    text.DeleteKey(section, key);
    return true;
  });
}

Status TIniFile::EraseSection(std::string_view section) {
  return Update([&](TIniText& text) {
    text.EraseSection(section);
    return true;
  });
}

}  // namespace support
