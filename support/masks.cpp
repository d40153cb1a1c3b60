/*
 * Splits a mask list into lower-cased, sorted masks and tests names against them with a
 * backtracking wildcard match. It also computes mask renames by applying a mask separately to a
 * name's base and extension.
 */
#include "support/masks.h"

#include <algorithm>

#include "support/text.h"

namespace support {

std::vector<std::string> BuildMaskList(std::string_view masks) {
  std::vector<std::string> list;
  if (masks.empty()) return {"*"};
  size_t start = 0;
  while (start < masks.size()) {
    size_t end = masks.find(';', start);
    if (end == std::string_view::npos) end = masks.size();
    list.push_back(LowerCase(masks.substr(start, end - start)));
    // Each part ends at the next ";". After a trailing ";" start equals the size, so "a;" gives
    // only "a", while "a;;b" keeps an empty middle part.
    start = end + 1;
  }
  std::sort(list.begin(), list.end());
  return list;
}

bool MatchMask(std::string_view name, std::string_view mask) {
  if (mask.empty()) return false;
  // Classic two-cursor match: on a mismatch, go back to the last "*" and let it swallow one
  // more character, so a literal is tried at every occurrence, not only the first.
  size_t n = 0, m = 0;
  size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (starMask != std::string_view::npos) {
      // On a mismatch the last "*" takes one more character. For "my.test.txt" against "*.t?t",
      // the first "." leads to "t", then "?" takes "e", and "t" fails on "s". The star then
      // resumes, and the match ends on ".txt".
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool MatchesAnyMask(std::string_view name, const std::vector<std::string>& masks) {
  if (masks.empty()) return true;
  std::string lowered = LowerCase(name);
  // The added "." lets "readme" match "*.*", whose literal "." needs one in the name.
  if (lowered.find('.') == std::string::npos) lowered += '.';
  return std::any_of(masks.begin(), masks.end(),
                     [&](const std::string& mask) { return MatchMask(lowered, mask); });
}

namespace {

std::string ApplyMaskPart(std::string_view part, std::string_view mask) {
  std::string out;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '*') out.append(part);
    else if (mask[i] == '?') out.append(i < part.size() ? part.substr(i, 1) : std::string_view());
    else out.push_back(mask[i]);
  }
  return out;
}

}  // namespace

std::string RenameByMask(std::string_view name, std::string_view mask) {
  const size_t maskDot = mask.rfind('.');
  if (maskDot == std::string_view::npos) return ApplyMaskPart(name, mask);
  const size_t dot = name.rfind('.');
  const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  std::string out = ApplyMaskPart(base, mask.substr(0, maskDot));
  const std::string newExt = ApplyMaskPart(ext, mask.substr(maskDot + 1));
  if (!newExt.empty()) out.append(".").append(newExt);
  return out;
}

}  // namespace support
