/*
 * Splits a listing line into blank-terminated words and provides the small text helpers the family
 * rules share. TListingWords records up to kMax word spans in one pass. Word, EndOf and StartOf
 * answer from those spans, and for indexes at or past kMax they rescan the line with FindWord,
 * once per call. GetWord and GetRest build a fresh TListingWords on each call.
 */
#include "engine/listing_words.h"

#include "support/text.h"

namespace engine {

namespace {

// Start and end of blank-terminated word N; false when the line runs out of blanks first.
bool FindWord(std::string_view line, size_t n, size_t& start, size_t& end) {
  size_t i = 0;
  // A last word that runs to the end of the line is never found here: in "a b", looking for word 1
  // finds no blank and fails.
  for (size_t k = 0;; ++k) {
    const size_t blank = line.find(' ', i);
    if (blank == std::string_view::npos) return false;
    if (k == n) {
      start = i;
      end = blank;
      return true;
    }
    i = blank;
    while (i < line.size() && line[i] == ' ') ++i;
  }
}

}  // namespace

TListingWords::TListingWords(std::string_view line, bool lastWordCounts) : line_(line) {
  size_t i = 0;
  while (count_ < kMax) {
    const size_t blank = line.find(' ', i);
    if (blank == std::string_view::npos) break;
    spans_[count_++] = {i, blank};
    i = blank;
    while (i < line.size() && line[i] == ' ') ++i;
  }
  // The trailing word is added only when text remains after the last run of blanks; trailing
  // blanks leave it out.
  if (lastWordCounts && count_ < kMax && i < line.size() &&
      line.find(' ', i) == std::string_view::npos)
    spans_[count_++] = {i, line.size()};
}

std::string_view TListingWords::FarWord(size_t n) const {
  const size_t start = StartOf(n);
  return start == std::string_view::npos ? std::string_view()
                                         : line_.substr(start, EndOf(n) - start);
}

size_t TListingWords::EndOf(size_t n) const {
  if (n < count_) return spans_[n].second;
  size_t start = 0, end = std::string_view::npos;
  // Indexes from Count up to kMax are already known to be absent after the one pass, so only
  // indexes past kMax are rescanned.
  if (n >= kMax && FindWord(line_, n, start, end)) return end;
  return std::string_view::npos;
}

size_t TListingWords::StartOf(size_t n) const {
  if (n < count_) return spans_[n].first;
  size_t start = std::string_view::npos, end = 0;
  if (n >= kMax && FindWord(line_, n, start, end)) return start;
  return std::string_view::npos;
}

std::string_view GetWord(std::string_view line, size_t n) { return TListingWords(line).Word(n); }

std::string GetRest(std::string_view line, size_t n) {
  // Example: "a b c -> d" with n 1 is cut to "a b c ", word 1 ends at offset 3, and the trimmed
  // rest is "c".
  const size_t arrow = line.find("->");
  if (arrow != std::string_view::npos) line = line.substr(0, arrow);
  const size_t end = TListingWords(line).EndOf(n);
  if (end == std::string_view::npos) return {};
  return std::string(TrimView(line.substr(end)));
}

std::string_view GetLinkTarget(std::string_view line) {
  const size_t arrow = line.find("->");
  return arrow == std::string_view::npos ? std::string_view() : line.substr(arrow);
}

bool LinkLooksLikeDir(std::string_view target) {
  static constexpr std::string_view kFileMarks[] = {".gz", ".exe", ".txt", ".tar",
                                                    "copying", "readme", ".diff"};
  const std::string lower = support::LowerCase(target);
  // The marks match anywhere in the lowercased target, so "README.md" counts as a file; an empty
  // target counts as a directory.
  for (auto mark : kFileMarks)
    if (lower.find(mark) != std::string::npos) return false;
  return true;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && support::IsBlank(s[b])) ++b;
  while (e > b && support::IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

int SmallNumber(std::string_view s) {
  // At most nine digits keep the value below 1,000,000,000, which fits in an int.
  if (s.empty() || s.size() > 9) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace engine
