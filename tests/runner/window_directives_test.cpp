#include "runner/core/window_directives.h"

#include <gtest/gtest.h>

using runner::ScanWindowDirectives;

namespace {

struct TCase {
  const char* name;
  std::vector<std::string> lines;
  int mode;
  bool hideApp;
};

std::vector<std::string> Padded(std::vector<std::string> lines, size_t before) {
  lines.insert(lines.begin(), before, "LOG x");
  return lines;
}

}  // namespace

TEST(WindowDirectives, LayoutAndHidingFromTheFirstLines) {
  const TCase cases[] = {
      {"nothing: normal", {"LOG a", "LOG b"}, 0, false},
      {"empty script", {}, 0, false},
      {"second line graphic", {"LOG a", "GRAPHICWINDOW"}, 1, false},
      {"first line is not looked at", {"GRAPHICWINDOW", "LOG b"}, 0, false},
      {"any letter case", {"", "GraphicWindow"}, 1, false},
      {"first layout line wins", {"", "normalwindow", "graphicwindow"}, 0, false},
      {"graphic then normal", {"", "graphicwindow", "normalwindow"}, 1, false},
      {"untrimmed: a blank spoils it", {"", " graphicwindow", "graphicwindow "}, 0, false},
      {"hideapp", {"", "HIDEAPP"}, 0, true},
      {"hideapp on line 1 does not count", {"HIDEAPP"}, 0, false},
      {"hideapp beside a layout", {"", "hideapp", "graphicwindow"}, 1, true},
      {"line 21 is the last one seen", Padded({"GRAPHICWINDOW", "HIDEAPP"}, 20), 1, false},
      {"line 22 is not seen", Padded({"GRAPHICWINDOW"}, 21), 0, false},
  };
  for (const TCase& c : cases) {
    const auto found = ScanWindowDirectives(c.lines);
    EXPECT_EQ(found.WindowMode, c.mode) << c.name;
    EXPECT_EQ(found.HideApp, c.hideApp) << c.name;
  }
}
