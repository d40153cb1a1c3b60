// The listing rules of the families with a layout of their own: VMS, MVS, VM, VM/VPS
// (this file) and OS/2, HP3000, AS/400, Chameleon (listing_parser_pc.cpp). None of them gives
// attributes beginning with "l", so the link step of the Unix form never applies here.
// Except for VMS, whose rule tells a lone name by it, the word that ends a line counts: it
// holds the name or the time in these layouts.
#include "engine/listing_dates.h"
#include "engine/listing_rules.h"
#include "engine/listing_words.h"
#include "support/text.h"

namespace engine::rules {

namespace {

// A name that stood alone waits for its line; a stream of such lines must not grow it forever.
constexpr size_t kMaxHeldLine = 4096;

std::string Joined(std::string_view a, std::string_view b) {
  std::string r;
  r.reserve(a.size() + 1 + b.size());
  return r.append(a).append(" ").append(b);
}

std::string MvsDate(std::string_view line, bool partitioned, const TListingWords& w,
                    const support::TDateTime& now) {
  if (partitioned && (line.size() < 15 || line[14] < '0' || line[14] > '9'))
    return FormatListingDay(now);
  std::string text(TrimView(partitioned ? w.Word(2) : w.Word(3)));
  const std::string year = std::to_string(now.Year);
  if (Contains(text, "****"))
    text = support::ReplaceText(text, "****", year);
  else if (Contains(text, "**"))
    text = support::ReplaceText(text, "**", year.substr(year.size() - 2));
  support::TDateTime t;
  if (support::ParseDate(text, t)) return FormatListingDay(t);
  // «1999/03/12»: year, month and day by column, each falling back to today's.
  auto field = [&](size_t from, size_t len, int fallback) {
    const int v = from < text.size() ? SmallNumber(text.substr(from, len)) : -1;
    return v < 0 ? fallback : v;
  };
  t = support::TDateTime{field(0, 4, now.Year), field(5, 2, now.Month), field(8, 2, now.Day)};
  return FormatListingDay(t);
}

}  // namespace

bool Vms(std::string_view line, std::string& held, const support::TDateTime& now,
         TParsedEntry& out) {
  std::string joined;
  if (!held.empty()) {
    joined = std::move(held);
    held.clear();
    joined.append(line);
    line = joined;
  }
  if (!Contains(line, ";")) return false;
  const TListingWords w(line);
  if (w.Word(0).empty()) {
    // «VERY_LONG_FILE_NAME.TXT;1» alone: its size and date follow on the next line.
    if (line.size() <= kMaxHeldLine) held.assign(line);
    return false;
  }
  const std::string_view name = w.Word(0);
  const size_t dir = name.find(".DIR");
  out.IsDir = dir != std::string_view::npos;
  out.Name = name.substr(0, dir);
  // «12/15»: blocks used / allocated; the used count is the size.
  const std::string_view size = w.Word(1);
  out.Size = size.substr(0, size.find('/'));
  if (!ParseVmsDate(w.Word(2), w.Word(3), out.DateTime))
    out.DateTime = ParseUnixDate(Joined(w.Word(2), w.Word(3)), now);
  return !out.Name.empty();
}

bool Mvs(std::string_view line, const support::TDateTime& now, TParsedEntry& out) {
  if (Contains(line, "Volume Unit") ||
      support::FindText(line, "migrated") != std::string_view::npos ||
      support::StartsText("error", line))
    return false;
  const TListingWords w(line, true);
  out.IsDir = Contains(line, " PO ");
  out.Name = TrimView(w.Word(8));
  out.Size = TrimView(w.Word(5));
  out.DateTime = MvsDate(line, out.IsDir, w, now);
  out.Attributes = out.IsDir ? "d---------" : "----------";
  return !out.Name.empty();
}

bool Vm(std::string_view line, const support::TDateTime& now, TParsedEntry& out) {
  const TListingWords w(line, true);
  if (w.Word(0).empty()) return false;
  out.Name = std::string(w.Word(0)).append(".").append(w.Word(1));
  out.Size = w.Word(3);
  // CMS writes «1998-10-19 12:54:25» or « 4/20/93 10:42:29».
  if (!ParseNumericDate(w.Word(6), w.Word(7), out.DateTime))
    out.DateTime = ParseUnixDate(Joined(w.Word(6), w.Word(7)), now);
  return true;
}

bool VmVps(std::string_view line, const support::TDateTime& now, TParsedEntry& out) {
  if (Contains(line, "=") || Contains(line, "totals:") || Contains(line, " rf trks") ||
      Contains(line, "track limit"))
    return false;
  const TListingWords w(line, true);
  if (w.Word(0).empty()) return false;
  out.Name = std::string(w.Word(0)).append(".").append(w.Word(1));
  out.Size = w.Word(2);
  out.DateTime = ParseUnixDate(Joined(w.Word(7), w.Word(6)), now);
  return true;
}

}  // namespace engine::rules
