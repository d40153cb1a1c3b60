// The Unix form and its variants. The date is the anchor: the word before it is the size, the
// text after it the name, whatever stands between the attributes and the size (a link count,
// an owner and a group, either with blanks in it, or neither). A line whose date cannot be
// found is read only in the one layout without a date; otherwise it is not an entry.
#include "engine/listing_date_forms.h"
#include "engine/listing_dates.h"
#include "engine/listing_rules.h"
#include "engine/listing_words.h"

namespace engine::rules {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The size before a date: digits (with "," or "." grouping), "-" for none, or digits glued to
// a group name too long for its column («longgroup123456»).
bool SizeWord(std::string_view word, size_t index, std::string_view& size) {
  if (word.empty()) return false;
  if (word == "-") {
    size = word;
    return true;
  }
  if (IsDigit(word[0])) {
    for (char c : word)
      if (!IsDigit(c) && c != ',' && c != '.') return false;
    size = word;
    return true;
  }
  if (index < 2) return false;  // glued to an owner or group, never to the attributes
  size_t digits = word.size();
  while (digits > 0 && IsDigit(word[digits - 1])) --digits;
  if (digits == word.size()) return false;
  size = word.substr(digits);
  return true;
}

// Whether a word can begin a date of a known shape: a month name, a number of up to three
// characters («12», «26.»), or parts with separators. Owners, groups and sizes fail here
// before any date shape is tried.
bool MayStartDate(std::string_view word) {
  if (word.empty()) return false;
  if (!IsDigit(word[0])) return ListingMonth(word) > 0 || word.find('-') != std::string_view::npos;
  return word.size() <= 3 || word.find_first_of("-/.") != std::string_view::npos;
}

// The first word from the left that starts a date after a size. Known dates are looked for
// first; a month name we do not know is taken only when no known date is found.
bool FindDate(const TListingWords& w, const support::TDateTime& now, std::string_view& size,
              size_t& next, std::string& date) {
  for (const TDateShape shape : {TDateShape::Known, TDateShape::AnyMonthWord}) {
    for (size_t k = 2; k < w.Count(); ++k) {
      if (shape == TDateShape::Known && !MayStartDate(w.Word(k))) continue;
      if (!SizeWord(w.Word(k - 1), k - 1, size)) continue;
      if (ReadListingDate(w, k, shape, now, next, date)) return true;
    }
  }
  return false;
}

// «-rw-r--r-- 1 owner group 1234 name»: a link count, an owner, a group and a size, no date.
// Taken only when the name does not begin as a date would (a digit or a month name), so that
// a date of some other form is never read as the start of a name.
bool NoDate(std::string_view line, const TListingWords& w, std::string_view& size,
            size_t& nameStart) {
  const std::string_view links = w.Word(1), last = w.Word(4);
  if (SmallNumber(links) < 0 || w.Word(3).empty() || last.empty()) return false;
  for (char c : last)
    if (!IsDigit(c)) return false;
  const std::string_view name = TrimView(line.substr(w.EndOf(4)));
  if (name.empty() || IsDigit(name[0]) || ListingMonth(name.substr(0, name.find(' '))) > 0)
    return false;
  size = last;
  nameStart = w.EndOf(4);
  return true;
}

}  // namespace

bool Unix(std::string_view line, const support::TDateTime& now, TParsedEntry& out) {
  const char first = line[0];
  if (first != '-' && first != 'f' && first != 'd' && first != 'l') return false;
  const TListingWords w(line);
  if (w.Word(1).empty()) return false;
  std::string_view size;
  size_t next = 0, nameStart = std::string_view::npos;
  if (FindDate(w, now, size, next, out.DateTime)) {
    nameStart = w.EndOf(next - 1);
  } else if (NoDate(line, w, size, nameStart)) {
    out.DateTime = DefaultListingDate();
  }
  if (nameStart == std::string_view::npos) return false;
  out.IsDir = first == 'd' || first == 'l';
  out.Attributes = w.Word(0);
  out.Size = size;

  size_t nameEnd = line.size();
  // Only a link is cut at its arrow: a plain file may be called «a -> b».
  if (first == 'l') {
    const size_t arrow = line.find(" -> ", nameStart);
    if (arrow != std::string_view::npos) {
      nameEnd = arrow;
      out.LinkTarget = line.substr(arrow + 1);
      out.IsDir = LinkLooksLikeDir(out.LinkTarget);
    }
  }
  out.Name = TrimView(line.substr(nameStart, nameEnd - nameStart));
  return !out.Name.empty();
}

}  // namespace engine::rules
