/*
 * Scans the script's opening lines for a layout line and a hideapp line, before any statement
 * runs.
 */
#include "runner/core/window_directives.h"

#include <algorithm>

#include "support/text.h"

namespace runner {

TWindowDirectives ScanWindowDirectives(const std::vector<std::string>& lines) {
  TWindowDirectives found;
  bool layoutSeen = false;
  // Indices 1 to 20 are scanned: at most twenty lines after the first, fewer when the script is
  // shorter.
  const size_t end = std::min<size_t>(lines.size(), 21);
  for (size_t i = 1; i < end; ++i) {
    const std::string line = support::LowerCase(lines[i]);
    if (!layoutSeen && (line == "normalwindow" || line == "graphicwindow")) {
      found.WindowMode = line == "graphicwindow" ? 1 : 0;
      layoutSeen = true;  // the first layout line wins
    } else if (line == "hideapp") {
      found.HideApp = true;
    }
  }
  return found;
}

}  // namespace runner
