#include "engine/listing_date_forms.h"

#include "engine/listing_dates.h"

namespace engine {

using support::TDateTime;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letters of a month word: ASCII letters and the bytes of UTF-8 or Latin-1 letters («Mär»).
bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return ((u | 0x20) >= 'a' && (u | 0x20) <= 'z') || u >= 0x80;
}

std::string_view WithoutMark(std::string_view word) {
  if (!word.empty() && (word.back() == '.' || word.back() == ',')) word.remove_suffix(1);
  return word;
}

bool IsMonthWord(std::string_view word) {
  word = WithoutMark(word);
  if (word.empty() || word.size() > 12) return false;
  for (char c : word)
    if (!IsLetter(c)) return false;
  return true;
}

// A day of one or two digits, 1 to 31, with an optional "," or "." after it.
int DayOf(std::string_view word, bool& comma) {
  comma = !word.empty() && word.back() == ',';
  word = WithoutMark(word);
  if (word.empty() || word.size() > 2) return -1;
  const int day = SmallNumber(word);
  return day >= 1 && day <= 31 ? day : -1;
}

// A year standing alone: four digits, and no further from our time than a listing's dates
// are, so that a size or a count of four digits does not pass for one.
int YearOf(std::string_view word) {
  const int year = word.size() == 4 ? SmallNumber(word) : -1;
  return year >= 1900 && year <= 2199 ? year : -1;
}

bool ClockOf(std::string_view word, int& hour, int& minute, int& second) {
  return !word.empty() && IsDigit(word[0]) && ParseClockTime(word, hour, minute, second);
}

// «+0200» after a full time («ls --full-time»).
bool IsZone(std::string_view word) {
  return word.size() == 5 && (word[0] == '+' || word[0] == '-') && SmallNumber(word.substr(1)) >= 0;
}

// The time that may follow a full date: taken when the word reads as one.
size_t OptionalTime(const TListingWords& w, size_t at, int& hour, int& minute, int& second) {
  hour = minute = second = 0;
  if (!ClockOf(w.Word(at), hour, minute, second)) {
    hour = minute = second = 0;
    return at;
  }
  return IsZone(w.Word(at + 1)) ? at + 2 : at + 1;
}

// «Mon DD HH:MM», «Mon DD YYYY», «Mon DD, YYYY [HH:MM]».
bool MonthFirst(const TListingWords& w, size_t k, TDateShape shape, const TDateTime& now,
                size_t& next, std::string& out) {
  const std::string_view name = w.Word(k);
  int month = ListingMonth(name);
  if (month == 0 && (shape == TDateShape::Known || !IsMonthWord(name))) return false;
  bool comma = false;
  const int day = DayOf(w.Word(k + 1), comma);
  if (day < 0) return false;
  const std::string_view third = w.Word(k + 2);
  int hour = 0, minute = 0, second = 0, year = -1;
  if (ClockOf(third, hour, minute, second)) {
    next = k + 3;
    if (month == 0 || !support::IsValidDate(2000, month, day)) {
      if (shape == TDateShape::Known) return false;
      out = DefaultListingDate();
      return true;
    }
    SetRecentDate(month, day, hour, minute, now, out);
    return true;
  }
  if ((year = YearOf(third)) < 0) return false;
  // VShell writes both the year and the time after a comma.
  next = comma ? OptionalTime(w, k + 3, hour, minute, second) : k + 3;
  if (month != 0 && TrySetListingDate({year, month, day, hour, minute, second, 0}, out))
    return true;
  if (shape == TDateShape::Known) return false;
  out = DefaultListingDate();
  return true;
}

// «DD. Mon HH:MM» or «DD. Mon YYYY» (German servers: «26. Juli, 20:10», «2.   Okt.  2003»).
bool DayFirst(const TListingWords& w, size_t k, TDateShape shape, const TDateTime& now,
              size_t& next, std::string& out) {
  bool comma = false;
  const int day = DayOf(w.Word(k), comma);
  const std::string_view name = w.Word(k + 1);
  if (day < 0 || comma || !IsMonthWord(name)) return false;
  const int month = ListingMonth(name);
  if (month == 0 && shape == TDateShape::Known) return false;
  int hour = 0, minute = 0, second = 0;
  const std::string_view third = w.Word(k + 2);
  const int year = YearOf(third);
  if (year < 0 && !ClockOf(third, hour, minute, second)) return false;
  next = k + 3;
  if (month != 0 && year < 0 && support::IsValidDate(2000, month, day)) {
    SetRecentDate(month, day, hour, minute, now, out);
    return true;
  }
  if (month != 0 && year >= 0 && TrySetListingDate({year, month, day, 0, 0, 0, 0}, out))
    return true;
  if (shape == TDateShape::Known) return false;
  out = DefaultListingDate();
  return true;
}

// The parts of one word split at "-", "/" or ".", all with the same separator.
struct TParts {
  std::string_view Part[3];
  size_t Count = 0;
  char Separator = 0;
};

bool SplitDate(std::string_view word, TParts& p) {
  size_t start = 0;
  for (size_t i = 0; i <= word.size(); ++i) {
    if (i < word.size() && word[i] != '-' && word[i] != '/' && word[i] != '.') continue;
    if (i < word.size()) {
      if (p.Separator != 0 && word[i] != p.Separator) return false;
      p.Separator = word[i];
    }
    if (p.Count == 3 || i == start) return false;
    p.Part[p.Count++] = word.substr(start, i - start);
    start = i + 1;
  }
  return p.Count >= 2;
}

// One word with its parts: «09-26» (then a year or a time), «2005-06-07», «1999/10/12»,
// «2004.07.15», «24-04-2003», «01-jun-99», «Feb-28-1998»; a time may follow.
bool OneWord(const TListingWords& w, size_t k, const TDateTime& now, size_t& next,
             std::string& out) {
  TParts p;
  if (!SplitDate(w.Word(k), p)) return false;
  int hour = 0, minute = 0, second = 0;
  if (p.Count == 2) {
    // «MM-DD» and then the year, or the time of a recent file.
    const int month = SmallNumber(p.Part[0]), day = SmallNumber(p.Part[1]);
    if (p.Separator != '-' || p.Part[0].size() != 2 || p.Part[1].size() != 2) return false;
    if (month < 1 || month > 12 || day < 1 || !support::IsValidDate(2000, month, day)) return false;
    const std::string_view after = w.Word(k + 1);
    next = k + 2;
    if (const int year = YearOf(after); year >= 0)
      return TrySetListingDate({year, month, day, 0, 0, 0, 0}, out);
    if (!ClockOf(after, hour, minute, second)) return false;
    SetRecentDate(month, day, hour, minute, now, out);
    return true;
  }
  const std::string_view a = p.Part[0], b = p.Part[1], c = p.Part[2];
  int year = -1, month = -1, day = -1;
  if (a.size() == 4 && b.size() <= 2 && c.size() <= 2) {  // year first
    year = SmallNumber(a), month = SmallNumber(b), day = SmallNumber(c);
  } else if (a.size() <= 2 && ListingMonth(b) > 0 && (c.size() == 2 || c.size() == 4)) {
    if (p.Separator != '-') return false;  // «01-jun-99»
    day = SmallNumber(a), month = ListingMonth(b), year = SmallNumber(c);
  } else if (ListingMonth(a) > 0 && b.size() <= 2 && c.size() == 4) {
    if (p.Separator != '-') return false;  // «Feb-28-1998»
    month = ListingMonth(a), day = SmallNumber(b), year = SmallNumber(c);
  } else if (a.size() <= 2 && b.size() <= 2 && c.size() == 4) {
    const int one = SmallNumber(a), two = SmallNumber(b);
    // Slashes are the American order unless the first number cannot be a month; dashes and
    // dots the European one unless the second cannot.
    const bool monthFirst = p.Separator == '/' ? one <= 12 : two > 12;
    month = monthFirst ? one : two;
    day = monthFirst ? two : one;
    year = SmallNumber(c);
  } else {
    return false;
  }
  if (year < 0 || month < 1 || day < 1) return false;
  next = OptionalTime(w, k + 1, hour, minute, second);
  return TrySetListingDate({year, month, day, hour, minute, second, 0}, out);
}

// Three letters folded to lower case as one number, for a switch over the month names.
constexpr unsigned MonthKey(char a, char b, char c) {
  return (static_cast<unsigned char>(a | 0x20) << 16) |
         (static_cast<unsigned char>(b | 0x20) << 8) | static_cast<unsigned char>(c | 0x20);
}

}  // namespace

int ListingMonth(std::string_view word) {
  word = WithoutMark(word);
  if (word.size() < 3 || word.size() > 4) return 0;
  int month = 0;
  switch (MonthKey(word[0], word[1], word[2])) {
    case MonthKey('j', 'a', 'n'): month = 1; break;
    case MonthKey('f', 'e', 'b'): month = 2; break;
    case MonthKey('m', 'a', 'r'):
    case MonthKey('m', 'r', 'z'): month = 3; break;
    case MonthKey('a', 'p', 'r'): month = 4; break;
    case MonthKey('m', 'a', 'y'):
    case MonthKey('m', 'a', 'i'): month = 5; break;
    case MonthKey('j', 'u', 'n'): month = 6; break;
    case MonthKey('j', 'u', 'l'): month = 7; break;
    case MonthKey('a', 'u', 'g'): month = 8; break;
    case MonthKey('s', 'e', 'p'): month = 9; break;
    case MonthKey('o', 'c', 't'):
    case MonthKey('o', 'k', 't'): month = 10; break;
    case MonthKey('n', 'o', 'v'): month = 11; break;
    case MonthKey('d', 'e', 'c'):
    case MonthKey('d', 'e', 'z'): month = 12; break;
  }
  if (month == 0 || word.size() == 3) return month;
  // Four letters only where a name is written so: June, July, Sept, Juni, Juli.
  const char fourth = static_cast<char>(word[3] | 0x20);
  const bool ok = (month == 6 && (fourth == 'e' || fourth == 'i')) ||
                  (month == 7 && (fourth == 'y' || fourth == 'i')) || (month == 9 && fourth == 't');
  return ok ? month : 0;
}

bool ReadListingDate(const TListingWords& w, size_t k, TDateShape shape, const TDateTime& now,
                     size_t& next, std::string& out) {
  const std::string_view first = w.Word(k);
  if (first.empty()) return false;
  // Most words tried are owners, groups and sizes: the separators tell them apart cheaply.
  const bool parts = first.find_first_of("-/.") != std::string_view::npos;
  if (!IsDigit(first[0])) {
    if (MonthFirst(w, k, shape, now, next, out)) return true;
    return shape == TDateShape::Known && parts && OneWord(w, k, now, next, out);
  }
  if (shape == TDateShape::Known && parts && OneWord(w, k, now, next, out)) return true;
  return first.size() <= 3 && DayFirst(w, k, shape, now, next, out);
}

}  // namespace engine
