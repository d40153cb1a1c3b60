// The listing rules of OS/2, HP3000, AS/400 and Chameleon (see listing_parser_legacy.cpp).
#include "engine/listing_dates.h"
#include "engine/listing_rules.h"
#include "engine/listing_words.h"
#include "support/text.h"

namespace engine::rules {

namespace {

bool ContainsDir(std::string_view word) {
  return support::FindText(word, "DIR") != std::string_view::npos;
}

// «MM-DD-YY» or «MM-DD-YYYY»; OS/2 servers write the years after 1999 as «MM-DD-1YY».
bool IsDosDate(std::string_view w) {
  if (w.size() < 8 || w.size() > 10) return false;
  for (size_t i = 0; i < w.size(); ++i) {
    const bool dash = i == 2 || i == 5;
    if (dash ? w[i] != '-' : (w[i] < '0' || w[i] > '9')) return false;
  }
  return true;
}

const char* FamilyAttributes(bool isDir) { return isDir ? "d---------" : "----------"; }

}  // namespace

bool Os2(std::string_view line, TParsedEntry& out) {
  // «   612      RHSA     07-28-95   16:45  autoexec.bat»: size, attributes (DIR for a
  // directory, or none at all), date, time, and the name, which may hold blanks.
  const std::string_view trimmed = TrimView(line);
  if (trimmed.empty()) return false;
  const TListingWords w(trimmed);
  size_t date = 1;
  while (date <= 3 && !IsDosDate(w.Word(date))) ++date;
  int hour = 0, minute = 0, second = 0;
  if (date > 3 || !AllDigits(w.Word(0)) || !ParseClockTime(w.Word(date + 1), hour, minute, second))
    return false;
  for (size_t k = 1; k < date; ++k) out.IsDir = out.IsDir || ContainsDir(w.Word(k));
  out.Size = w.Word(0);
  out.DateTime = ParseDosDate(w.Word(date), w.Word(date + 1));
  const size_t nameStart = w.EndOf(date + 1);
  if (nameStart == std::string_view::npos) return false;
  out.Name = TrimView(trimmed.substr(nameStart));
  out.Attributes = FamilyAttributes(out.IsDir);
  return !out.Name.empty();
}

bool Hp3000(std::string_view line, const support::TDateTime& now, TParsedEntry& out) {
  if (Contains(line, "-LOGICAL RECORD-") || Contains(line, "LIMIT R/B") ||
      Contains(line, "PATH= ") || TrimView(line).empty())
    return false;
  out.IsDir = line.size() < 16 || line[15] != 'F';
  out.Name = TrimView(line.size() > 61 ? line.substr(61) : std::string_view());
  if (out.IsDir) {
    out.Size.assign(1, '0');  // not = "0": GCC 12 -Wrestrict false positive
  } else {
    std::string copy(line);
    if (copy.compare(0, 3, "   ") == 0) copy[1] = copy[2] = 'x';
    out.Size = TListingWords(TrimView(copy), true).Word(3);
  }
  out.DateTime = FormatListingDay(now);
  out.Attributes = FamilyAttributes(out.IsDir);
  return !out.Name.empty();
}

bool As400(std::string_view line, TParsedEntry& out) {
  // «QSYS            18432 04/15/03 16:17:57 *DIR       QOpenSys/»: owner and size in
  // columns 1-21, the object type in 41-44, the name from 51 on.
  if (Contains(line, "AS400") || Contains(line, "-----")) return false;
  const std::string_view type = line.size() >= 44 ? line.substr(40, 4) : std::string_view();
  std::string_view name = TrimView(line.size() > 50 ? line.substr(50) : std::string_view());
  // Containers end their name with "/"; folders (*FLR) and directories (*DIR) are such.
  const bool slash = !name.empty() && name.back() == '/';
  out.IsDir = type == "*FLR" || type == "*DIR" || slash;
  if (slash) name.remove_suffix(1);
  out.Name = name;
  out.Attributes = FamilyAttributes(out.IsDir);
  const std::string_view head = TrimView(line.substr(0, std::min<size_t>(21, line.size())));
  const size_t blank = head.rfind(' ');
  const std::string_view number = blank == std::string_view::npos ? head : head.substr(blank + 1);
  out.Size = AllDigits(number) ? number : std::string_view("0");
  return !out.Name.empty();
}

bool Chameleon(std::string_view line, const support::TDateTime& now, TParsedEntry& out) {
  const std::string_view trimmed = TrimView(line);
  if (trimmed.empty()) return false;
  const TListingWords w(trimmed, true);  // the time or the attributes end the line
  if (ContainsDir(w.Word(2))) {
    // DOS-like directory line; the name may end in a backslash.
    out.IsDir = true;
    out.Size.assign(1, '0');
    out.DateTime = ParseDosDate(w.Word(0), w.Word(1));
    out.Attributes = "d---";
    const size_t start = DosNameStart(line);
    if (start == std::string_view::npos) return false;
    out.Name = line.substr(start);
    if (out.Name.back() == '\\') out.Name.pop_back();
    return !TrimView(out.Name).empty();
  }
  // «DESIGN1.DOC    11264     May 11 1995 14:20   A»
  out.IsDir = ContainsDir(w.Word(1));
  out.Size = out.IsDir ? std::string_view("0") : w.Word(1);
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const std::string_view month = w.Word(2);
  const size_t at = month.size() == 3 ? kMonths.find(month) : std::string_view::npos;
  if (at == std::string_view::npos || at % 3 != 0) {
    out.DateTime = FormatListingDate(now);
  } else {
    support::TDateTime t = now;
    t.Month = static_cast<int>(at / 3) + 1;
    if (const int day = SmallNumber(w.Word(3)); day >= 0) t.Day = day;
    if (const int year = SmallNumber(w.Word(4)); year >= 0) t.Year = year;
    int hour = 0, minute = 0, second = 0;
    if (ParseClockTime(w.Word(5), hour, minute, second)) {
      t.Hour = hour;
      t.Minute = minute;
      t.Second = second;
    }
    t.Millisecond = 0;
    out.DateTime = FormatListingDate(ListingDateValid(t) ? t : now);
  }
  out.Name = w.Word(0);
  out.Attributes = w.Word(6);
  return !out.Name.empty();
}

}  // namespace engine::rules
