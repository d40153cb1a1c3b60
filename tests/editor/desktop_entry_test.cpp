// The freedesktop texts of the association: Exec quoting both ways, and mimeapps.list edits
// that leave other programs' lines alone.
#include "editor/core/desktop_entry.h"

#include <gtest/gtest.h>

namespace {

using editor::kRunnerDesktopId;
using editor::kScriptMimeType;

// Quoting wraps the path in double quotes. Quote, backtick and dollar get a backslash, and that
// backslash is doubled again, so a quote comes out as two backslashes and the quote. A literal
// backslash becomes four, percent is doubled, and apostrophe and semicolon pass unchanged.
TEST(DesktopEntry, ExecQuotingRoundTripsAnyPath) {
  struct Case {
    const char* name;
    std::string path;
    std::string quoted;
  } cases[] = {
      {"plain", "/opt/tool/corvane", R"("/opt/tool/corvane")"},
      {"blank", "/home/a b/corvane", R"("/home/a b/corvane")"},
      {"reserved", "/x/\"q\"`c`$HOME/corvane", R"("/x/\\"q\\"\\`c\\`\\$HOME/corvane")"},
      {"backslash", "/x\\y/corvane", R"("/x\\\\y/corvane")"},
      {"percent", "/100%f/corvane", R"("/100%%f/corvane")"},
      {"line end and tab", "/a\nb\tc/corvane", R"("/a\nb\tc/corvane")"},
      {"quote and semicolon", "/it's;here/corvane", R"("/it's;here/corvane")"},
      {"utf-8", "/Ünïcode/corvane", R"("/Ünïcode/corvane")"},
  };
  for (const auto& c : cases) {
    const auto quoted = editor::QuoteExecArgument(c.path);
    ASSERT_TRUE(quoted) << c.name;
    EXPECT_EQ(*quoted, c.quoted) << c.name;
    // Appending " %f" and splitting must give back exactly two arguments, the original path and
    // the field code; this checks the round trip.
    const auto args = editor::SplitExecValue(*quoted + " %f");
    ASSERT_EQ(args.size(), 2u) << c.name;
    EXPECT_EQ(args[0], c.path) << c.name;
    EXPECT_EQ(args[1], "%f") << c.name;
  }
  EXPECT_FALSE(editor::QuoteExecArgument("/latin1-\xE9/corvane"));
  // The explicit length 13 keeps the NUL byte inside the string. Both this path and the Latin-1
  // byte refuse quoting.
  EXPECT_FALSE(editor::QuoteExecArgument(std::string("/nul\0/corvane", 13)));
}

TEST(DesktopEntry, ExecValuesOfOtherProgramsSplitAsLaunchersDo) {
  EXPECT_EQ(editor::SplitExecValue("other-tool --open %f"),
            (std::vector<std::string>{"other-tool", "--open", "%f"}));
  EXPECT_EQ(editor::SplitExecValue(R"("/a b/x"  -q)"), (std::vector<std::string>{"/a b/x", "-q"}));
  // A backslash-s is decoded to a blank, which then separates two arguments.
  EXPECT_EQ(editor::SplitExecValue("x\\s--y"), (std::vector<std::string>{"x", "--y"}));
}

TEST(DesktopEntry, EntryNamesTheRunnerAndTheScriptType) {
  const auto entry = editor::RunnerDesktopEntry("/opt/a b/corvane");
  ASSERT_TRUE(entry);
  EXPECT_EQ(editor::DesktopEntryValue(*entry, "Exec"), R"("/opt/a b/corvane" %f)");
  EXPECT_EQ(editor::DesktopEntryValue(*entry, "MimeType"), std::string(kScriptMimeType) + ";");
  // A key outside the expected group is not found, even though its name matches.
  EXPECT_EQ(editor::DesktopEntryValue("[Other]\nExec=x\n", "Exec"), std::nullopt);
}

// Setting adds our program first in the Default Applications group. It creates the group after a
// blank line if it is absent, and inserts before the next group. It keeps another program's
// default after ours and ends the value with ";". Removing deletes only our name, keeping the
// group header when the line empties.
TEST(MimeAppsList, DefaultsAreSetAndRemovedWithoutTouchingOthers) {
  const std::string ours(kRunnerDesktopId);
  const std::string mime(kScriptMimeType);
  struct Case {
    const char* name;
    std::string before, afterSet, afterRemove;
  } cases[] = {
      {"empty file", "", "[Default Applications]\n" + mime + "=" + ours + ";\n", "[Default Applications]\n"},
      {"other group only", "[Added Associations]\ntext/plain=ed.desktop;\n",
       "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\n" + mime + "=" + ours + ";\n",
       "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\n"},
      {"entry goes before the next group",
       "[Default Applications]\ntext/html=web.desktop;\n\n[Added Associations]\nx/y=z.desktop;\n",
       "[Default Applications]\ntext/html=web.desktop;\n" + mime + "=" + ours +
           ";\n\n[Added Associations]\nx/y=z.desktop;\n",
       "[Default Applications]\ntext/html=web.desktop;\n\n[Added Associations]\nx/y=z.desktop;\n"},
      {"another program's default stays second",
       "[Default Applications]\n" + mime + "=other.desktop\n",
       "[Default Applications]\n" + mime + "=" + ours + ";other.desktop;\n",
       "[Default Applications]\n" + mime + "=other.desktop;\n"},
      {"already ours", "[Default Applications]\n" + mime + "=" + ours + ";\n",
       "[Default Applications]\n" + mime + "=" + ours + ";\n", "[Default Applications]\n"},
  };
  for (const auto& c : cases) {
    const std::string set = editor::WithDefaultApplication(c.before, mime, ours);
    EXPECT_EQ(set, c.afterSet) << c.name;
    EXPECT_EQ(editor::DefaultApplications(set, mime).front(), ours) << c.name;
    EXPECT_EQ(editor::WithoutDefaultApplication(set, mime, ours), c.afterRemove) << c.name;
  }
  // Removing when another program is the default changes nothing.
  const std::string others = "[Default Applications]\n" + mime + "=other.desktop;\n# note\n";
  // With our program absent from the line, the text comes back byte for byte, comment line
  // included.
  EXPECT_EQ(editor::WithoutDefaultApplication(others, mime, ours), others);
}

}  // namespace
