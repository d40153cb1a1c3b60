/*
 * Text helpers for the web-fetch commands: choosing a file name for a fetched response, reading
 * the three date forms of HTTP into a support::TDateTime, and collecting quoted attribute values
 * from page text. The private helpers cut paths, read the fixed-width fields of a date and split
 * text on blanks for those three.
 */
#include "runner/commands/http_text.h"

#include <array>
#include <cstring>

#include "support/regional.h"
#include "support/text.h"

namespace runner_commands {

namespace {

std::string LastPathPart(std::string_view text) {
  const size_t cut = text.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? text : text.substr(cut + 1));
}

bool UsableName(const std::string& name) {
  // Rejects names meaning the folder itself or its parent, and any with an embedded NUL.
  return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string::npos;
}

bool ReadNumber(std::string_view text, int& out) {
  long long v = 0;
  // Digits only, at most 9 of them so the value fits an int: "08" gives 8, while "+8" and
  // "1234567890" are rejected.
  if (text.empty() || text.size() > 9 || !support::TryParseInt(text, v)) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = static_cast<int>(v);
  return true;
}

// Matches English three-letter month abbreviations ignoring case; gives 1 to 12, or 0 when none
// matches.
int MonthNumber(std::string_view name) {
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (size_t i = 0; i < kMonths.size(); ++i)
    if (support::SameText(name, kMonths[i])) return static_cast<int>(i) + 1;
  return 0;
}

bool ReadClock(std::string_view text, support::TDateTime& dt) {
  // Exactly HH:MM:SS; a second of 60 is accepted as a leap second.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  return ReadNumber(text.substr(0, 2), dt.Hour) && ReadNumber(text.substr(3, 2), dt.Minute) &&
         ReadNumber(text.substr(6, 2), dt.Second) && dt.Hour < 24 && dt.Minute < 60 && dt.Second < 61;
}

// Splits on spaces and tabs only and skips runs of them: "Sun Nov  6" gives three words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::string ResponseFileName(std::string_view contentLocation, std::string_view url) {
  std::string name = LastPathPart(support::Trim(contentLocation));
  if (UsableName(name)) return name;
  name = LastPathPart(url);
  if (UsableName(name)) return name;
  std::string whole(url);
  for (char& c : whole)
    if (c == '"' || (c != '\0' && std::strchr("%*+/:<>?\\^|", c) != nullptr)) c = '_';
  return whole;
}

std::optional<support::TDateTime> ParseHttpDate(std::string_view text) {
  const std::string trimmed = support::Trim(text);
  std::vector<std::string_view> w = Words(trimmed);
  support::TDateTime dt;
  dt.Millisecond = 0;
  bool ok = false;
  // Told apart by shape: a comma after the weekday with no dash in the next word is the RFC 1123
  // form, a comma with dashes the RFC 850 form, and five words without a comma the asctime form.
  if (w.size() >= 5 && w[0].back() == ',' && w[1].find('-') == std::string_view::npos) {
    // Sun, 06 Nov 1994 08:49:37 GMT
    dt.Month = MonthNumber(w[2]);
    ok = ReadNumber(w[1], dt.Day) && ReadNumber(w[3], dt.Year) && ReadClock(w[4], dt);
  } else if (w.size() >= 3 && w[0].back() == ',') {
    // Sunday, 06-Nov-94 08:49:37 GMT
    const std::string_view d = w[1];
    ok = d.size() >= 9 && d[2] == '-' && d[6] == '-' && ReadNumber(d.substr(0, 2), dt.Day) &&
         ReadNumber(d.substr(7), dt.Year) && ReadClock(w[2], dt);
    if (ok) dt.Month = MonthNumber(d.substr(3, 3));
  } else if (w.size() == 5) {
    // Sun Nov  6 08:49:37 1994
    dt.Month = MonthNumber(w[1]);
    ok = ReadNumber(w[2], dt.Day) && ReadClock(w[3], dt) && ReadNumber(w[4], dt.Year);
  }
  // Month 0 means the month name was not recognised.
  if (!ok || dt.Month == 0) return std::nullopt;
  dt.Year = support::NormalizeYear(dt.Year);
  if (!support::IsValidDate(dt.Year, dt.Month, dt.Day)) return std::nullopt;
  if (dt.Second == 60) dt.Second = 59;  // a leap second has no place in a date-time
  return dt;
}

// Returns the text between each marker and the next double quote, in order; a marker without a
// closing quote ends the search. With the marker href=" the text 'a href="x.html" href="y"' yields
// x.html and y.
std::vector<std::string> FindQuotedReferences(std::string_view text, std::string_view marker) {
  std::vector<std::string> items;
  size_t at = 0;
  for (;;) {
    const size_t found = support::FindText(text, marker, at);
    if (found == std::string_view::npos) break;
    at = found + marker.size();
    const size_t quote = text.find('"', at);
    if (quote == std::string_view::npos) break;
    items.emplace_back(text.substr(at, quote - at));
  }
  return items;
}

}  // namespace runner_commands
