#include "engine/listing_parser.h"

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
  switch (type_) {
    case ftpstVmsMultinet:
    case ftpstVmsUcx: return rules::Vms(line, held_, now_, out);
    case ftpstMVS: return rules::Mvs(line, now_, out);
    case ftpstVM: return rules::Vm(line, now_, out);
    case ftpstVMVPS: return rules::VmVps(line, now_, out);
    case ftpstOS2: return rules::Os2(line, out);
    case ftpstHP3000: return rules::Hp3000(line, now_, out);
    case ftpstAS400: return rules::As400(line, out);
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
    case ftpstNetPresenz: return rules::UnixOrDos(type_, line, now_, out);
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

// Column of the size for the families of the Unix form.
size_t UnixSizeColumn(TMFtpServerType type, bool isDir, const TListingWords& w) {
  if (type == ftpstNetTerm) return 2;
  if (type == ftpstNetware) return 3;
  if (type == ftpstNetPresenz) return isDir ? 2 : 3;
  const std::string_view attributes = w.Word(0), links = w.Word(1);
  if (!links.empty() && links[0] == '[') return 3;
  // «-rw-r--r--1234»: a link count of four digits glued to the permissions. A mark after
  // the permissions («-rw-r--r--+», «drwxr-xr-x.», «-rw-r--r--@») leaves the count its own
  // column.
  if (attributes.size() > 10 && attributes.back() >= '0' && attributes.back() <= '9') return 3;
  // A listing without a group column: the month stands where the size should.
  if (!IsMonthName(w.Word(5)) && IsMonthName(w.Word(4))) return 3;
  return 4;
}

bool UnixRule(TMFtpServerType type, std::string_view line, const support::TDateTime& now,
              TParsedEntry& out) {
  const TListingWords w(line);
  const bool general = type != ftpstNetTerm && type != ftpstNetware && type != ftpstNetPresenz;
  if (general && w.Word(1).empty()) return false;
  out.Attributes = w.Word(0);
  const size_t n = UnixSizeColumn(type, out.IsDir, w);
  out.Size = w.Word(n);
  ParseUnixDate(w.Word(n + 1), w.Word(n + 2), w.Word(n + 3), now, out.DateTime);

  const size_t nameStart = w.EndOf(n + 3);
  if (nameStart == std::string_view::npos) return false;
  size_t nameEnd = line.size();
  // Only a link is cut at its arrow: a plain file may be called «a -> b».
  if (!out.Attributes.empty() && out.Attributes[0] == 'l') {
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

}  // namespace

size_t DosNameStart(std::string_view line) {
  const TListingWords w(line);
  const size_t dateLength = w.Word(0).size();
  size_t start = 39 + (dateLength > 8 ? dateLength - 8 : 0);
  // A line that does not keep the columns: take the name after the blanks that follow the
  // size column instead of cutting into it.
  const size_t sizeEnd = w.EndOf(2);
  if (sizeEnd == std::string_view::npos) return std::string_view::npos;
  if (start <= sizeEnd || start >= line.size()) {
    start = sizeEnd;
    while (start < line.size() && line[start] == ' ') ++start;
  }
  return start < line.size() ? start : std::string_view::npos;
}

bool DosColumns(std::string_view line, TParsedEntry& out) {
  const TListingWords w(line);
  const std::string_view size = w.Word(2);
  out.IsDir = size == "<DIR>";
  out.Size = out.IsDir ? std::string_view("0") : size;
  out.DateTime = ParseDosDate(w.Word(0), w.Word(1));
  out.Attributes.assign(1, out.IsDir ? 'd' : '-');
  const size_t start = DosNameStart(line);
  if (start == std::string_view::npos) return false;
  out.Name = line.substr(start);
  return !TrimView(out.Name).empty();
}

bool UnixOrDos(TMFtpServerType type, std::string_view line, const support::TDateTime& now,
               TParsedEntry& out) {
  const char first = line[0];
  if (first == '-' || first == 'f' || first == 'd' || first == 'l') {
    out.IsDir = first == 'd' || first == 'l';
    return UnixRule(type, line, now, out);
  }
  if (first >= '0' && first <= '9') return DosColumns(line, out);
  return false;  // «total 42» and anything else
}

}  // namespace rules

}  // namespace engine
