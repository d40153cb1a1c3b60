// EDITTEXT and EDITFILE without anybody to edit (the console front end): the text and the file
// stay exactly as they were, the transcript says so, and the statement does not wait.
#include <gtest/gtest.h>

#include "support/text.h"
#include "tests/commands/command_runner.h"

namespace {

using testing_support::TCommandRunner;

TEST(EditorCommands, HeadlessTheTextStaysAndTheTranscriptSaysSo) {
  TCommandRunner r;
  const std::string bytes = "alpha\r\n\xE9t\xE9\n";  // CR LF, a bare LF, Latin-1 bytes
  r.dir.WriteFile("notes.txt", bytes);
  const struct {
    const char* statement;
    const char* variable;
    std::string expected;
    const char* line;
  } cases[] = {
      {"EDITTEXT NOTE \"two words\"", "NOTE", "two words",
       "---> EDITTEXT: nobody to edit the text, NOTE keeps it unchanged"},
      {"EDITFILE BODY notes.txt", "BODY", bytes, "---> EDITFILE: nobody to edit the text, BODY keeps it unchanged"},
      {"EDITFILE NEW missing.txt", "NEW", "", "---> EDITFILE: nobody to edit the text, NEW keeps it unchanged"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.Do(c.statement), "ok") << c.statement;
    EXPECT_EQ(r.Var(c.variable), support::Trim(c.expected)) << c.statement;  // read back trimmed
    EXPECT_NE(r.Output().find(c.line), std::string::npos) << c.statement << "\n" << r.Output();
  }
  EXPECT_EQ(r.File("notes.txt"), bytes);
  EXPECT_FALSE(std::filesystem::exists(r.dir.Str() + "/missing.txt"));
}

TEST(EditorCommands, AFileThatCannotBeReadFailsTheStatement) {
  TCommandRunner r;
  std::filesystem::create_directory(r.dir.Str() + "/folder");
  EXPECT_EQ(r.Do("EDITFILE BODY folder"), "failed");
  EXPECT_NE(r.Output().find("---> Error: "), std::string::npos) << r.Output();
  EXPECT_EQ(r.Var("BODY"), "");
}

}  // namespace
