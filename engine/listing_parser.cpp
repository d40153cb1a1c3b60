#include "engine/listing_parser.h"

#include <algorithm>

#include "engine/listing_dates.h"
#include "engine/listing_rules.h"
#include "engine/listing_words.h"
#include "support/text.h"

namespace engine {

using enum TMFtpServerType;

void TParsedEntry::Clear() {
  Name.clear();
  IsDir = false;
  Attributes.clear();
  LinkTarget.clear();
  DateTime.clear();
  Size.clear();
}

TListingParser::TListingParser(TMFtpServerType type, const support::TDateTime& now)
    : type_(type), now_(now) {}

bool TListingParser::ParseListingLine(std::string_view line, TParsedEntry& out) {
  out.Clear();
  if (line.empty()) return false;
  if (line[0] == '+') return rules::Eplf(line, out);
  // The family's own layout first; then, for every family, the forms any server may send
  // (a Windows server that answers SYST with UNIX still lists in the DOS form).
  if (FamilyRule(line, out)) return true;
  out.Clear();
  return rules::AnyForm(line, now_, out);
}

bool TListingParser::FamilyRule(std::string_view line, TParsedEntry& out) {
  switch (type_) {
    case ftpstVmsMultinet:
    case ftpstVmsUcx: return rules::Vms(line, held_, now_, out);
    case ftpstMVS: return rules::Mvs(line, now_, out);
    case ftpstVM: return rules::Vm(line, now_, out);
    case ftpstVMVPS: return rules::VmVps(line, now_, out);
    case ftpstOS2: return rules::Os2(line, out);
    case ftpstHP3000: return rules::Hp3000(line, now_, out);
    case ftpstAS400: return rules::As400Words(line, now_, out) || rules::As400(line, out);
    case ftpstChameleon: return rules::Chameleon(line, now_, out);
    case ftpstAutoDetect:
    case ftpstDefault:
    case ftpstUNIX:
    case ftpstULTRIX:
    case ftpstClix:
    case ftpstNCSA:
    case ftpstQVT:
    case ftpstBSD:
    case ftpstSunOS:
    case ftpstMSFTP:
    case ftpstNetTerm:
    case ftpstServU:
    case ftpstWFTPD:
    case ftpstWarFTPD:
    case ftpstNetware:
    case ftpstNetPresenz: return false;  // the Unix and DOS forms lead the common ones
  }
  return false;
}

void AddListingEntry(const TParsedEntry& e, TMFtpFileInfoList& files,
                     TMFtpFileInfoList& directories) {
  if (!e.IsDir) {
    files.Add(e.Name, e.Attributes.empty() ? "-" : e.Attributes, "", e.LinkTarget, e.Size,
              e.DateTime);
  } else if (e.Name != "." && e.Name != "..") {
    directories.Add(e.Name, e.Attributes.empty() ? "d" : e.Attributes, "", e.LinkTarget, e.Size,
                    e.DateTime);
  }
}

namespace rules {

bool Eplf(std::string_view line, TParsedEntry& out) {
  std::string_view rest = line.substr(1);
  out.Size.assign(1, '0');  // not = "0": GCC 12 -Wrestrict false positive
  out.DateTime = DefaultListingDate();
  // The facts end at the tab; the name is all that follows it, commas included. Without a
  // tab, the name is what follows the last comma.
  std::string_view facts, name;
  if (const size_t tab = rest.find('\t'); tab != std::string_view::npos) {
    facts = rest.substr(0, tab);
    name = rest.substr(tab + 1);
  } else if (const size_t comma = rest.rfind(','); comma != std::string_view::npos) {
    facts = rest.substr(0, comma);
    name = rest.substr(comma + 1);
  } else {
    name = rest;
  }
  while (!facts.empty()) {
    const size_t comma = facts.find(',');
    const std::string_view fact = facts.substr(0, comma);
    facts = comma == std::string_view::npos ? std::string_view() : facts.substr(comma + 1);
    if (fact.empty()) continue;
    switch (fact[0]) {
      case '/': out.IsDir = true; break;
      case 'r': out.IsDir = false; break;
      case 'i': out.LinkTarget = fact.substr(1); break;
      case 'm': out.DateTime = EplfDate(fact.substr(1)); break;
      case 's': out.Size = fact.substr(1); break;
      default: break;  // facts we do not use
    }
  }
  out.Name = TrimView(name);
  return !out.Name.empty();
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// «MM-DD-YY», «MM-DD-YYYY» or «YYYY-MM-DD»; the year-first form is turned into the others.
bool DosDate(std::string_view word, std::string& monthFirst) {
  auto shape = [&](std::string_view pattern) {
    if (word.size() != pattern.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (pattern[i] == '-' ? word[i] != '-' : !IsDigit(word[i])) return false;
    return true;
  };
  if (shape("nn-nn-nn") || shape("nn-nn-nnnn")) {
    monthFirst = word;
    return true;
  }
  if (!shape("nnnn-nn-nn")) return false;
  monthFirst.assign(word.substr(5)).append("-").append(word.substr(0, 4));
  return true;
}

// «HH:MM» with an optional «AM» or «PM».
bool DosTime(std::string_view word) {
  if (word.size() > 2 && (word.ends_with("AM") || word.ends_with("PM")))
    word.remove_suffix(2);
  int hour = 0, minute = 0, second = 0;
  return ParseClockTime(word, hour, minute, second);
}

bool DosSize(std::string_view word) {
  if (word == "<DIR>") return true;
  if (word.empty() || !IsDigit(word[0])) return false;
  for (char c : word)
    if (!IsDigit(c) && c != ',' && c != '.') return false;
  return true;
}

}  // namespace

size_t DosNameStart(std::string_view line) {
  const TListingWords w(line);
  // Column 40 after «MM-DD-YY  HH:MMPM», moved by a longer date or a shorter time.
  const long shift =
      static_cast<long>(w.Word(0).size()) - 8 + static_cast<long>(w.Word(1).size()) - 7;
  size_t start = static_cast<size_t>(std::max(0L, 39 + shift));
  // A line that does not keep the columns: take the name after the blanks that follow the
  // size column instead of cutting into it (or into the name).
  const size_t sizeEnd = w.EndOf(2);
  if (sizeEnd == std::string_view::npos) return std::string_view::npos;
  const bool inBlanks = start > sizeEnd && start < line.size() &&
                        line.substr(sizeEnd, start - sizeEnd).find_first_not_of(' ') ==
                            std::string_view::npos;
  if (!inBlanks) {
    start = sizeEnd;
    while (start < line.size() && line[start] == ' ') ++start;
  }
  return start < line.size() ? start : std::string_view::npos;
}

bool DosColumns(std::string_view line, TParsedEntry& out) {
  const TListingWords w(line);
  const std::string_view size = w.Word(2);
  std::string date;
  if (!DosDate(w.Word(0), date) || !DosTime(w.Word(1)) || !DosSize(size)) return false;
  out.IsDir = size == "<DIR>";
  out.Size = out.IsDir ? std::string_view("0") : size;
  out.DateTime = ParseDosDate(date, w.Word(1));
  out.Attributes.assign(1, out.IsDir ? 'd' : '-');
  const size_t start = DosNameStart(line);
  if (start == std::string_view::npos) return false;
  out.Name = line.substr(start);
  return !TrimView(out.Name).empty();
}

bool AnyForm(std::string_view line, const support::TDateTime& now, TParsedEntry& out) {
  using Reader = bool (*)(std::string_view, const support::TDateTime&, TParsedEntry&);
  static constexpr Reader kReaders[] = {
      Unix,
      [](std::string_view l, const support::TDateTime&, TParsedEntry& o) {
        return IsDigit(l[0]) && DosColumns(l, o);
      },
      [](std::string_view l, const support::TDateTime&, TParsedEntry& o) { return Os2(l, o); },
      SizeFirst, Os9, Nortel, As400Words, VmsLine};
  for (const Reader read : kReaders) {
    if (read(line, now, out)) return true;
    out.Clear();
  }
  return false;
}

}  // namespace rules

}  // namespace engine
