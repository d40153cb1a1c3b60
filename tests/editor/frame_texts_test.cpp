// The frame's fixed texts: exact where users see or insert them, and every line they insert is
// a statement the runner knows.
#include "editor/core/frame_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/script_keywords.h"
#include "support/text.h"

namespace {

// Counts only spaces, from the end backwards. A tab ends the count, an empty string gives 0, and
// an all-blank string gives its full length.
size_t TrailingBlanks(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == ' ') ++n;
  return n;
}

TEST(FrameTexts, CommandItemsKeepTheirTrailingBlanksAndAreRunnerStatements) {
  const auto items = editor::CommandItems();
  ASSERT_EQ(items.size(), 66u);
  // 1-based item numbers that end in blanks; all others end in none.
  const std::vector<std::pair<size_t, size_t>> blanks = {
      {14, 1}, {18, 1}, {19, 1}, {21, 1}, {23, 1}, {25, 1}, {27, 1},
      {28, 2}, {29, 1}, {30, 2}, {33, 1}, {38, 1}};
  // The expected count is looked up by 1-based number. Each item is trimmed before
  // RecognizeKeyword, where nullptr means no statement matched.
  for (size_t i = 0; i < items.size(); ++i) {
    size_t expected = 0;
    for (const auto& [number, count] : blanks)
      if (number == i + 1) expected = count;
    EXPECT_EQ(TrailingBlanks(items[i]), expected) << i + 1 << ": " << items[i];
    EXPECT_NE(support::RecognizeKeyword(support::Trim(items[i])), nullptr) << items[i];
  }
  // Index 10 is item 11.
  EXPECT_EQ(items[10], "GET \"<remote>\"  \"<local>\"");
  EXPECT_EQ(items[65], "FORCEUPPEROFF");
}

TEST(FrameTexts, TemplateIsExactAndEveryStatementIsKnown) {
  const auto lines = editor::DefaultSettingsTemplate("me@example.org");
  ASSERT_EQ(lines.size(), 46u);
  EXPECT_EQ(lines[0], "; ******* First provide the Login information...");
  EXPECT_EQ(lines[2], "DialEntry=\"\"");
  EXPECT_EQ(lines[8], "Password=\"me@example.org\"");
  EXPECT_EQ(lines[18], "; *******  ...and then connect to FTP host...");
  EXPECT_EQ(lines[24], ";    remote-cd  \"/ftp/pub\"");
  EXPECT_EQ(lines[43], "; *******  At last, Hangup Internet connection!");
  EXPECT_EQ(lines[44], "Hangup");
  EXPECT_EQ(lines[45], "");
  // Blank lines and ';' comment lines are skipped, since only statements have to be known to the
  // runner.
  for (const auto& line : lines) {
    const std::string t = support::Trim(line);
    if (t.empty() || t.front() == ';') continue;
    EXPECT_NE(support::RecognizeKeyword(t), nullptr) << line;
  }
}

TEST(FrameTexts, ServerTypeLists) {
  const auto types = editor::ServerTypeItems();
  ASSERT_EQ(types.size(), 14u);
  EXPECT_EQ(types.front(), "Automatic detect");
  EXPECT_EQ(types.back(), "Netware");
  // Both lists have 14 entries, but the menu holds a "-" at index 1 and spells its first entry
  // differently, so it is not the type list.
  const auto menu = editor::ServersMenuItems();
  ASSERT_EQ(menu.size(), 14u);
  EXPECT_EQ(menu[0], "&Automatix detect");
  EXPECT_EQ(menu[1], "-");
  EXPECT_EQ(menu.back(), "HP3000");
}

TEST(FrameTexts, Questions) {
  EXPECT_EQ(editor::DeleteScriptQuestion("a b.ftp"), "Delete script: \"a b.ftp\"?");
  EXPECT_EQ(editor::kAskSaveChanges,
            "The file has changed...\n\nDo you want to save the changed file?");
}

}  // namespace
