// Lines of a script's bytes, as the runner and the editor split them.
#include "support/text_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(TextLines, EveryLineEndConventionAndNoInventedLastLine) {
  using L = std::vector<std::string>;
  const std::vector<std::pair<std::string, L>> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\r\nb\r\r", {"a", "", "b", ""}},
      {"\r\n", {""}},
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
  };
  for (const auto& [bytes, lines] : cases) EXPECT_EQ(support::SplitTextLines(bytes), lines) << bytes;
}

}  // namespace
