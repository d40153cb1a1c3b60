#pragma once
// Word and column helpers of the listing parser. A "word" is the text between blanks (code 32)
// after every run of blanks is read as one; a word only counts when a blank follows it, so
// the last word of a line is empty and a line that starts with a blank has an empty word 0.
// The VMS rule tells a name standing alone on its line by exactly that.
// Tests: tests/engine/listing_words_test.cpp
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The blank-terminated words of one line, found in one pass (up to kMax of them). With
// `lastWordCounts`, the word that ends the line counts too: the families whose last column
// holds data (a name, a time) read their lines so.
class TListingWords {
 public:
  static constexpr size_t kMax = 16;
  explicit TListingWords(std::string_view line, bool lastWordCounts = false);

  // Word N, empty when the line has no such word (beyond kMax: blank-terminated words only).
  std::string_view Word(size_t n) const {
    if (n < count_) return line_.substr(spans_[n].first, spans_[n].second - spans_[n].first);
    return n < kMax ? std::string_view() : FarWord(n);
  }
  // Offset just past word N (where its blank starts); npos when there is no word N.
  size_t EndOf(size_t n) const;
  // Offset where word N starts; npos when there is no word N.
  size_t StartOf(size_t n) const;
  // How many words were found in the one pass (at most kMax).
  size_t Count() const { return count_; }

 private:
  std::string_view FarWord(size_t n) const;

  std::string_view line_;
  std::array<std::pair<size_t, size_t>, kMax> spans_{};
  size_t count_ = 0;
};

std::string_view GetWord(std::string_view line, size_t n);
// The text after word N with its inner blanks kept, trimmed, of the line cut at its first "->".
std::string GetRest(std::string_view line, size_t n);
// From the first "->" to the end, "->" included; empty when there is none.
std::string_view GetLinkTarget(std::string_view line);
// A link whose target names an archive, program or text file is taken for a file.
bool LinkLooksLikeDir(std::string_view target);

bool Contains(std::string_view text, std::string_view part);
// Trimmed copy (codes 0 to 32 removed at both ends) as a view into the same text.
std::string_view TrimView(std::string_view s);
// Decimal value of a text of digits only (at most 9 of them); -1 otherwise.
int SmallNumber(std::string_view s);
// True for a text of one or more digits and nothing else.
bool AllDigits(std::string_view s);

}  // namespace engine
