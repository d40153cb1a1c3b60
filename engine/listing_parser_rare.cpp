// Forms a few servers send, read on every family after its own layout: VShell's old form and
// VxWorks (size, date, name), OS-9, Nortel's router, AS/400 and VMS by their words. Each reader
// checks every column it relies on, so that a line of another form is never taken for one.
#include "engine/listing_date_forms.h"
#include "engine/listing_dates.h"
#include "engine/listing_rules.h"
#include "engine/listing_words.h"

namespace engine::rules {

namespace {

// «dd/dd/dd» (or with dots): the three numbers, or false.
bool ShortDate(std::string_view word, int part[3]) {
  if (word.size() != 8 || (word[2] != '/' && word[2] != '.') || word[5] != word[2]) return false;
  for (int k = 0; k < 3; ++k)
    if ((part[k] = SmallNumber(word.substr(k * 3, 2))) < 0) return false;
  return true;
}

// A trailing marker of a directory: «name/» or «name <DIR>».
void DirectoryMark(std::string& name, bool& isDir) {
  if (name.size() > 6 && name.ends_with(" <DIR>")) {
    name = TrimView(std::string_view(name).substr(0, name.size() - 6));
    isDir = true;
  } else if (name.size() > 1 && name.back() == '/') {
    name.pop_back();
    isDir = true;
  }
}

const char* Marks(bool isDir) { return isDir ? "d" : "-"; }

}  // namespace

bool SizeFirst(std::string_view line, const support::TDateTime& now, TParsedEntry& out) {
  // «206876  Apr 04, 2000 21:06 name», «0  Dec 12, 2002 02:13 dir/» (VShell),
  // «2048    Feb-28-1998  05:23:30   name <DIR>» (VxWorks).
  const std::string_view trimmed = TrimView(line);
  const TListingWords w(trimmed);
  if (!AllDigits(w.Word(0))) return false;
  size_t next = 0;
  if (!ReadListingDate(w, 1, TDateShape::Known, now, next, out.DateTime)) return false;
  out.Name = TrimView(trimmed.substr(w.EndOf(next - 1)));
  DirectoryMark(out.Name, out.IsDir);
  out.Size = w.Word(0);
  out.Attributes = Marks(out.IsDir);
  return !out.Name.empty();
}

bool Os9(std::string_view line, const support::TDateTime&, TParsedEntry& out) {
  // «20.20 07/03/29 1026 d-ewrewr 2650 85920 name»: group.user, yy/mm/dd, hhmm, attributes,
  // first sector, size, name.
  const TListingWords w(line);
  const std::string_view owner = w.Word(0), clock = w.Word(2), attributes = w.Word(3);
  const size_t dot = owner.find('.');
  if (dot == std::string_view::npos || !AllDigits(owner.substr(0, dot)) ||
      !AllDigits(owner.substr(dot + 1)))
    return false;
  int date[3];
  if (!ShortDate(w.Word(1), date) || w.Word(1)[2] != '/' || clock.size() != 4 || !AllDigits(clock))
    return false;
  if (attributes.size() != 8 || attributes.find_first_not_of("-dsewr") != std::string_view::npos ||
      attributes.substr(1).find('d') != std::string_view::npos)
    return false;
  const std::string_view sector = w.Word(4), size = w.Word(5);
  if (sector.empty() ||
      sector.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos ||
      !AllDigits(size))
    return false;
  if (!TrySetListingDate({date[0], date[1], date[2], SmallNumber(clock.substr(0, 2)),
                          SmallNumber(clock.substr(2)), 0, 0},
                         out.DateTime))
    return false;
  out.Name = TrimView(line.substr(w.EndOf(5)));
  out.IsDir = attributes[0] == 'd';
  out.Attributes = attributes;
  out.Size = size;
  return !out.Name.empty();
}

bool Nortel(std::string_view line, const support::TDateTime&, TParsedEntry& out) {
  // «name   1014196  06/03/04  Thur.   10:20:03»: name, size, mm/dd/yy, weekday, time.
  const TListingWords w(TrimView(line), true);
  if (w.Count() != 5) return false;
  const std::string_view day = w.Word(3);
  int date[3];
  int hour = 0, minute = 0, second = 0;
  if (!AllDigits(w.Word(1)) || !ShortDate(w.Word(2), date) || w.Word(2)[2] != '/' ||
      day.size() < 3 || day.back() != '.' || !ParseClockTime(w.Word(4), hour, minute, second))
    return false;
  for (char c : day.substr(0, day.size() - 1))
    if ((c | 0x20) < 'a' || (c | 0x20) > 'z') return false;
  if (!TrySetListingDate({date[2], date[0], date[1], hour, minute, second, 0}, out.DateTime))
    return false;
  out.Name = w.Word(0);
  out.Size = w.Word(1);
  out.Attributes = Marks(false);
  return true;
}

bool As400Words(std::string_view line, const support::TDateTime&, TParsedEntry& out) {
  // «QSYS   77824 02/23/00 15:09:55 *DIR name/»: owner, size (may be missing), date, time,
  // object type, name. The date is month first unless its first number cannot be a month;
  // with dots it is day first.
  const TListingWords w(line);
  const size_t at = AllDigits(w.Word(1)) ? 2 : 1;
  int date[3];
  int hour = 0, minute = 0, second = 0;
  const std::string_view type = w.Word(at + 2);
  if (w.Word(0).empty() || !ShortDate(w.Word(at), date) ||
      !ParseClockTime(w.Word(at + 1), hour, minute, second) || type.size() < 2 || type[0] != '*')
    return false;
  const bool dayFirst = w.Word(at)[2] == '.' || date[0] > 12;
  const int month = dayFirst ? date[1] : date[0], day = dayFirst ? date[0] : date[1];
  if (!TrySetListingDate({date[2], month, day, hour, minute, second, 0}, out.DateTime))
    return false;
  out.Name = TrimView(line.substr(w.EndOf(at + 2)));
  const bool slash = !out.Name.empty() && out.Name.back() == '/';
  if (slash) out.Name.pop_back();
  out.IsDir = type == "*DIR" || type == "*FLR" || slash;
  out.Size = at == 2 ? w.Word(1) : std::string_view("0");
  out.Attributes = out.IsDir ? "d---------" : "----------";
  return !out.Name.empty();
}

bool VmsLine(std::string_view line, const support::TDateTime&, TParsedEntry& out) {
  // «NAME.EXT;3  12/15  12-MAR-1999 14:05:03  [USER]  (RWED,RWED,RE,)»: a name with its
  // version, the blocks, a full date.
  const TListingWords w(line, true);
  const std::string_view name = w.Word(0), blocks = w.Word(1);
  const size_t semicolon = name.rfind(';');
  if (semicolon == std::string_view::npos || semicolon == 0 ||
      !AllDigits(name.substr(semicolon + 1)))
    return false;
  const std::string_view used = blocks.substr(0, blocks.find('/'));
  if (!AllDigits(used) ||
      (used.size() < blocks.size() && !AllDigits(blocks.substr(used.size() + 1))))
    return false;
  if (!ParseVmsDate(w.Word(2), w.Word(3), out.DateTime) &&
      !ParseVmsDate(w.Word(2), "", out.DateTime))
    return false;
  const size_t dir = name.find(".DIR;");
  out.IsDir = dir != std::string_view::npos;
  out.Name = name.substr(0, out.IsDir ? dir : name.size());
  out.Size = used;
  return !out.Name.empty();
}

}  // namespace engine::rules
