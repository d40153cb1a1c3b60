#pragma once
// What must be known before the runner window is first shown: the layout and whether the
// runner starts hidden. Lines 2 to 21 of the script are looked at (not the first one), each
// lower-cased as it stands (untrimmed); the same lines still run as statements later.
// Tests: tests/runner/window_directives_test.cpp
#include <string>
#include <vector>

namespace runner {

struct TWindowDirectives {
  int WindowMode = 0;    // 0 normal (also when no layout line is found), 1 graphic
  bool HideApp = false;  // a "hideapp" line: start hidden, as with /hide
};

TWindowDirectives ScanWindowDirectives(const std::vector<std::string>& lines);

}  // namespace runner
