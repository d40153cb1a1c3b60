// Registry, INI and text-file statements run one by one through the runner object, with the
// files they leave checked byte for byte. Whole scripts: tests/scripts/storage_*.ftp.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/registry.h"
#include "support/text.h"
#include "tests/commands/command_runner.h"

namespace {

using testing_support::RunSteps;
using testing_support::TCommandRunner;
using testing_support::TStep;
using testing_support::TTempDir;

// Runs each statement in turn against one runner and checks its result word. Slot 1 is opened
// twice on out.txt, so the second open throws away "first line" and "second" from the first pass.
// Only the first word of an unquoted argument is written. Slot 2 then appends "second". The input
// slot reads the two lines back into a and b.
TEST(TextFileCommands, SlotsWriteReadAndFail) {
  TCommandRunner r;
  RunSteps(r, {
                  {"OUTPUTWRITE 1 \"never opened\"", "failed"},
                  {"OUTPUTOPEN 1 out.txt", "ok"},
                  {"OUTPUTWRITE 1 \"first line\"", "ok"},
                  {"OUTPUTWRITE 1 second extra words are not written", "ok"},
                  {"OUTPUTOPEN 1 out.txt", "ok"},  // reopening truncates
                  {"OUTPUTWRITE 1 \"first line\"", "ok"},
                  {"OUTPUTCLOSE 1", "ok"},
                  {"OUTPUTCLOSE 1", "failed"},
                  {"OUTPUTAPPEND 2 out.txt", "ok"},
                  {"OUTPUTWRITE 2 second", "ok"},
                  {"OUTPUTCLOSE 2", "ok"},
                  {"OUTPUTOPEN 20 x.txt", "failed"},
                  {"OUTPUTOPEN -1 x.txt", "failed"},
                  {"OUTPUTOPEN one x.txt", "error: 'one' is not a valid integer value"},
                  {"INPUTOPEN 0 missing.txt", "failed"},
                  {"INPUTREAD 0 v", "failed"},
                  {"INPUTOPEN 0 out.txt", "ok"},
                  {"INPUTREAD 0 a", "ok"},
                  {"INPUTREAD 0 b", "ok"},
                  {"INPUTREAD 0 b", "failed"},  // at the end: b keeps its value
                  {"INPUTCLOSE 0", "ok"},
                  {"INPUTCLOSE 0", "failed"},
              });
  // Each OUTPUTWRITE ends its line with CR LF, and the file holds only the writes made after the
  // reopen plus the appended line.
  EXPECT_EQ(r.File("out.txt"), "first line\r\nsecond\r\n");
  EXPECT_EQ(r.runner.Vars().GetVar("a"), "first line");
  EXPECT_EQ(r.runner.Vars().GetVar("b"), "second");
  // The opens on slots 20 and -1 fail before any file is made, so x.txt must not exist.
  EXPECT_FALSE(std::filesystem::exists(r.dir.Path() / "x.txt"));
}

// Every failure says in the transcript what failed and why; the end of an input file is no
// error and says nothing.
TEST(TextFileCommands, FailuresSayWhatAndWhy) {
  // One statement and the single transcript line it must add, with <DIR> standing for the runner's
  // folder.
  struct Case {
    const char* statement;
    const char* line;  // "" for none
  } cases[] = {
      {"OUTPUTOPEN 1 <DIR>/nofolder/out.txt",
       "---> Error: During OUTPUTOPEN: Cannot open <DIR>/nofolder/out.txt: No such file or directory"},
      {"OUTPUTWRITE 2 \"text\"", "---> Error: During OUTPUTWRITE: File slot 2 is not open"},
      {"OUTPUTCLOSE 25", "---> Error: During OUTPUTCLOSE: No file slot 25 (0 to 19)"},
      {"INPUTOPEN 0 missing.txt",
       "---> Error: During INPUTOPEN: Cannot open <DIR>/missing.txt: No such file or directory"},
      {"INPUTREAD 3 v", "---> Error: During INPUTREAD: File slot 3 is not open"},
      {"SAVETOFILE <DIR>/nofolder/x.txt \"text\"",
       "---> Error: During SAVETOFILE: Cannot write <DIR>/nofolder/x.txt: No such file or directory"},
      {"ADDTOFILE <DIR>/nofolder/x.txt \"text\"",
       "---> Error: During ADDTOFILE: Cannot open <DIR>/nofolder/x.txt: No such file or directory"},
      {"INPUTREAD 4 v", ""},  // slot 4 holds an empty file: at its end at once
  };
  // A new runner for each case keeps the slots opened by one case from leaking into the next.
  for (const Case& c : cases) {
    TCommandRunner r;
    r.dir.WriteFile("empty.txt", "");
    // Slot 4 is opened on an empty file first, so the last case can read past its end at once.
    ASSERT_EQ(r.Do("INPUTOPEN 4 empty.txt"), "ok");
    // The transcript length before the statement lets only what this statement says be compared.
    const size_t before = r.Output().size();
    const std::string statement = support::ReplaceText(c.statement, "<DIR>", r.dir.Str());
    EXPECT_EQ(r.Do(statement), "failed") << statement;
    const std::string said = r.Output().substr(before);
    const std::string want = support::ReplaceText(c.line, "<DIR>", r.dir.Str());
    // Transcript lines carry a twelve-space and bar prefix and end in LF. An empty want means a
    // failed statement that adds nothing to the transcript.
    EXPECT_EQ(said, want.empty() ? "" : "            |" + want + "\n") << statement;
  }
}

// Each line read gets "|" appended, so an empty line stays visible in the list. "four\r\n\r\n"
// gives "four" and then an empty line. "last" has no line end but is still read.
TEST(TextFileCommands, InputLinesEndAtCrLfLfOrCr) {
  TCommandRunner r;
  r.dir.WriteFile("in.txt", "one\r\ntwo\nthree\rfour\r\n\r\nlast");
  r.Do("INPUTOPEN 5 in.txt");
  std::vector<std::string> lines;
  while (r.Do("INPUTREAD 5 line") == "ok") lines.push_back(r.runner.Vars().GetVar("line") + "|");
  EXPECT_EQ(lines, (std::vector<std::string>{"one|", "two|", "three|", "four|", "|", "last|"}));
  r.dir.WriteFile("empty.txt", "");
  r.Do("INPUTOPEN 6 empty.txt");
  // On an empty file the first INPUTREAD already fails.
  EXPECT_EQ(r.Do("INPUTREAD 6 line"), "failed");
}

TEST(TextFileCommands, WholeFileWritesCutAtCarriageReturns) {
  TCommandRunner r;
  r.runner.Vars().SetVar("two", "  one \r\n two \r three ");
  RunSteps(r, {
                  {"SAVETOFILE saved.txt \"  one \r two \"", "ok"},
                  {"ADDTOFILE saved.txt more", "ok"},  // continues the unfinished last line
                  {"ADDTOFILE added.txt \"a\rb\"", "ok"},
                  {"SAVETOFILE " + r.dir.Str() + "/no/such/folder/x.txt text", "failed"},
              });
  // "  one \r two " is cut at the CR into "one" and "two", each with its outer spaces trimmed. No
  // line end follows the last piece, so the ADDTOFILE text "more" joins it as "twomore".
  EXPECT_EQ(r.File("saved.txt"), "one\r\ntwomore");
  // ADDTOFILE makes added.txt when it is missing and, as SAVETOFILE does, turns a lone CR into CR
  // LF.
  EXPECT_EQ(r.File("added.txt"), "a\r\nb");

  // A replaced file keeps nothing of its old text; a link is written through.
  std::filesystem::create_symlink("saved.txt", r.dir.Path() / "link.txt");
  // Saving through the link replaces the contents of saved.txt and leaves link.txt a symbolic
  // link.
  EXPECT_EQ(r.Do("SAVETOFILE link.txt new"), "ok");
  EXPECT_TRUE(std::filesystem::is_symlink(r.dir.Path() / "link.txt"));
  EXPECT_EQ(r.File("saved.txt"), "new");
}

TEST(IniCommands, ReadAndWriteThroughTheCurrentFile) {
  TCommandRunner r;
  std::string error;
  // With the variables made numeric first, READINIFILE evaluates the read text. "2 * 60" becomes
  // 120, and a key that is missing gives 0.
  r.runner.Vars().SetNumVar("wait", 1, error);  // as NUMVARIABLE does
  r.runner.Vars().SetNumVar("missing", 1, error);
  RunSteps(r, {
                  {"READINIFILE v Section", "failed"},      // too few arguments
                  {"READINIFILE v Section Key", "failed"},  // no file yet
                  {"OPENINIFILE settings.ini", "ok"},
                  {"WRITEINIFILE \"ftp.example\" Server Host", "ok"},
                  {"WRITEINIFILE \"2 * 60\" Server Wait", "ok"},
                  {"READINIFILE host server HOST", "ok"},
                  {"READINIFILE wait Server Wait", "ok"},
                  {"READINIFILE missing Server None", "ok"},
                  {"WRITEINIFILE \"x\" \"bad]section\" Key", "failed"},
                  {"CLOSEINIFILE", "ok"},
              });
  // Both writes land in one [Server] section, in the order written. The read of "server HOST"
  // found Host, so section and key names match whatever their case.
  EXPECT_EQ(r.File("settings.ini"), "[Server]\r\nHost=ftp.example\r\nWait=2 * 60\r\n");
  EXPECT_EQ(r.runner.Vars().GetVar("host"), "ftp.example");
  EXPECT_EQ(r.runner.Vars().GetNumVar("wait"), 120);
  EXPECT_EQ(r.runner.Vars().GetNumVar("missing"), 0);
  // CLOSEINIFILE empties CurrentInifile.
  EXPECT_EQ(r.runner.Vars().GetVar("CurrentInifile"), "");
}

TEST(RegistryCommands, ReadsCreateTheKeyAndWritesStoreStrings) {
  TCommandRunner r;
  RunSteps(r, {
                  {"REGCURRENTUSERREAD \"Software\\Maker\\Tool\" Missing", "ok"},
                  {"REGCURRENTUSERWRITE \"Software\\Maker\\Tool\" Colour \"dark blue\"", "ok"},
                  {"REGLOCALMACHINEWRITE Software\\Other Value 1", "ok"},
              });
  // Reading a value that is not there succeeds and leaves RegResult empty. The next check shows
  // that this read also created the key path.
  EXPECT_EQ(r.runner.Vars().GetVar("RegResult"), "");
  EXPECT_TRUE(support::TRegistry(support::TRootKey::CurrentUser).KeyExists("Software\\Maker"));
  // Key and value names match whatever their case.
  EXPECT_EQ(r.Do("REGCURRENTUSERREAD \"software\\maker\\tool\" colour"), "ok");
  EXPECT_EQ(r.runner.Vars().GetVar("RegResult"), "dark blue");

  // A value of another type is a statement error.
  support::TRegistry reg(support::TRootKey::CurrentUser);
  ASSERT_TRUE(reg.OpenKey("Software\\Maker\\Tool", false));
  // Count is stored as an integer, not as a string, so the statement read below cannot take it.
  ASSERT_TRUE(reg.WriteInteger("Count", 3).Ok());
  EXPECT_EQ(r.Do("REGCURRENTUSERREAD Software\\Maker\\Tool Count"),
            "error: Invalid data type for 'Count'");
}

// A hand edit can leave lines the store does not read (a type it does not know, a line without
// "=", a damaged key line, a comment); a write keeps every one of them where it was.
TEST(RegistryCommands, WritesKeepLinesTheStoreCannotRead) {
  TCommandRunner r;
  // This is the file that holds the current-user store. The hand-edited text is copied over it
  // before the runner writes.
  const std::string file = support::RegistryFileName(support::TRootKey::CurrentUser);
  const std::string edited =
      "; registry store, one root key; values: sz text, dword number, hex bytes\n"
      "; my own note\n"
      "[Software\\Tool]\n"
      "Colour=sz:red\n"
      "Limit=qword:12345678901\n"
      "just some words\n"
      "Colour=sz:second of the name\n"
      "[Software\\Broken\n"
      "Lost=sz:under the damaged key\n"
      "[Software\\Other]\n"
      "Size=dword:3\n";
  r.dir.WriteFile("edited", edited);
  // The store's folder may not exist yet in a fresh test environment.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::filesystem::copy_file(r.dir.Path() / "edited", file);
  RunSteps(r, {{"REGCURRENTUSERWRITE Software\\Tool Colour blue", "ok"},
               {"REGCURRENTUSERWRITE Software\\New Name value", "ok"}});
  // Only the first Colour under Software\Tool changes. The qword line, the line without "=", the
  // second Colour, the damaged key and the comments all stay where they were. The new key is added
  // at the end.
  EXPECT_EQ(TTempDir::ReadFile(file),
            "; registry store, one root key; values: sz text, dword number, hex bytes\n"
            "; my own note\n"
            "[Software\\Tool]\n"
            "Colour=sz:blue\n"
            "Limit=qword:12345678901\n"
            "just some words\n"
            "Colour=sz:second of the name\n"
            "[Software\\Broken\n"
            "Lost=sz:under the damaged key\n"
            "[Software\\Other]\n"
            "Size=dword:3\n"
            "[Software\\New]\n"
            "Name=sz:value\n");
  // What the store could not read stays unread: the damaged key's value is not taken in.
  support::TRegistry reg(support::TRootKey::CurrentUser);
  // The unclosed "[Software\Broken" line is not read as a key, so its value stays out of the
  // store.
  EXPECT_FALSE(reg.KeyExists("Software\\Broken"));
}

}  // namespace
