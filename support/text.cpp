/*
 * Implements the byte-text helpers with ASCII-only case folding, case-insensitive comparison and
 * search, trimming of codes 0 to 32, literal replacement, the " = " join and strict integer
 * parsing. Comparison and search fold every byte through UpperChar, so bytes outside a-z and A-Z
 * must match exactly.
 */
#include "support/text.h"

#include <charconv>

namespace support {

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = UpperChar(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = LowerChar(c);
  return r;
}

// The length check comes first, so a size mismatch is never equal and the loop can index both
// texts.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

bool StartsText(std::string_view prefix, std::string_view s) {
  return s.size() >= prefix.size() && SameText(prefix, s.substr(0, prefix.size()));
}

size_t FindText(std::string_view haystack, std::string_view needle, size_t from) {
  // An empty needle matches at `from` itself, even at the very end; a `from` past the end finds
  // nothing.
  if (needle.empty()) return from <= haystack.size() ? from : std::string_view::npos;
  if (haystack.size() < needle.size()) return std::string_view::npos;
  const char first = UpperChar(needle[0]);
  const std::string_view rest = needle.substr(1);
  // Only starts that leave room for the whole needle are tried; with haystack 5 and needle 2, i
  // runs 0 to 3. The first byte is tested alone to skip most positions cheaply.
  for (size_t i = from; i + needle.size() <= haystack.size(); ++i) {
    if (UpperChar(haystack[i]) != first) continue;
    if (SameText(haystack.substr(i + 1, rest.size()), rest)) return i;
  }
  return std::string_view::npos;
}

// Every control byte and the space count as blank; the unsigned cast keeps bytes 128 to 255 from
// reading as negative, so they are not blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string ReplaceText(std::string_view s, std::string_view from, std::string_view to) {
  // An empty `from` would match everywhere without advancing, so the text comes back unchanged.
  if (from.empty()) return std::string(s);
  std::string r;
  size_t pos = 0;
  for (;;) {
    const size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos) break;
    r.append(s.substr(pos, hit - pos));
    r.append(to);
    // Searching resumes after the replaced span, so a `to` that contains `from` is not replaced
    // again.
    pos = hit + from.size();
  }
  r.append(s.substr(pos));
  return r;
}

void JoinEquals(std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return;
  // With "HOST = x" the blank is at 4: the first erase gives "HOST= x" and the second, at 5,
  // removes the blank after "=", giving "HOST=x". A first blank not followed by "=" leaves the
  // text unchanged.
  if (text.compare(blank, 3, " = ") == 0) text.erase(blank, 1), text.erase(blank + 1, 1);
  else if (text.compare(blank, 2, " =") == 0) text.erase(blank, 1);
}

bool TryParseInt(std::string_view s, long long& out) {
  const std::string t = Trim(s);
  if (t.empty()) return false;
  const char* first = t.data();
  // A single leading '+' is skipped because from_chars does not accept it.
  if (*first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), out);
  // The whole trimmed text must be consumed without a range error, so "12x" and values beyond long
  // long both fail.
  return ec == std::errc() && ptr == t.data() + t.size();
}

}  // namespace support
