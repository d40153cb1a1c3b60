// Local programs, the event log and the settings statements of the system family.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include <filesystem>

#include "support/event_log.h"
#include "tests/commands/command_runner.h"

namespace {

using testing_support::RunSteps;
using testing_support::TCommandRunner;
namespace fs = std::filesystem;

// A program that writes its first argument into the file its second argument names.
std::string WriteTool(const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path tool = folder / "put.sh";
  FILE* f = std::fopen(tool.c_str(), "w");
  std::fputs("#!/bin/sh\nprintf '%s' \"$1\" > \"$2\"\n", f);
  std::fclose(f);
  ::chmod(tool.c_str(), 0755);
  return tool.string();
}

TEST(SystemCommands, SettingsSetTheirVariablesAndLeaveSuccess) {
  TCommandRunner r;
  r.runner.Success = false;
  struct Case {
    const char* statement;
    const char* variable;
    const char* value;
  } cases[] = {
      {"DIALENTRY= \"My ISP\" extra", "DIALENTRY", "My ISP"},
      {"DIALLOGINUSER= alice", "DIALLOGINUSER", "alice"},
      {"DIALLOGINPASSWORD= \"s e c\"", "DIALLOGINPASSWORD", "s e c"},
      {"RECVHOST=ftp2.example", "RECVHOST", "ftp2.example"},
      {"RECVUSER \"bob smith\"", "RECVUSER", "bob smith"},
      {"RECVPASSWORD=pw with blanks", "RECVPASSWORD", "pw with blanks"},
      {"RECVPORT 2121", "RECVPORT", "2121"},
      {"RECVREMOTEPATH=/incoming", "RECVPATH", "/incoming"},
  };
  for (const auto& c : cases) {
    const support::TKeywordRow* row = support::RecognizeKeyword(c.statement);
    ASSERT_NE(row, nullptr) << c.statement;
    r.runner.RunCommand(*row, c.statement);
    EXPECT_EQ(r.runner.Vars().GetVar(c.variable), c.value) << c.statement;
  }
  EXPECT_FALSE(r.runner.Success);
}

TEST(SystemCommands, LocalProgramsStartWithoutAShell) {
  TCommandRunner r;
  const std::string out = r.dir.Str() + "/out.txt";
  WriteTool(r.dir.Path());
  // A bare name is taken in the current local folder, even one with blanks in its name.
  const fs::path blanks = r.dir.Path() / "my tools";
  WriteTool(blanks);
  RunSteps(r, {
                  {"LOCAL-EXECANDWAIT \"put.sh 'a;b' " + out + "\"", "ok"},
              });
  EXPECT_EQ(r.File("out.txt"), "'a;b'");  // no shell: the quote and the ; are plain text

  r.runner.CurrentLocalDir = blanks.string();
  RunSteps(r, {
                  {"LOCAL-EXECANDWAIT \"put.sh second " + out + "\"", "ok"},
                  {"LOCAL-EXECANDWAIT missing-program", "failed"},
                  {"LOCAL-EXEC missing-program", "failed"},
                  {"LOCAL-EXECANDWAIT \"\"", "failed"},
                  // With usepath the name is searched in PATH, not in the local folder.
                  {"LOCAL-EXECANDWAIT put.sh usepath", "failed"},
                  {"LOCAL-EXECANDWAIT \"true\" usepath", "ok"},
                  {"LOCAL-EXEC \"true\" USEPATH", "ok"},
              });
  EXPECT_EQ(r.File("out.txt"), "second");
  const std::string output = r.Output();
  // The line shows what ran: a program path with blanks in the quotes that group it.
  EXPECT_NE(output.find("---> Local Executed : \"" + blanks.string() + "/put.sh\" second " + out),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("---> Local Execute failed : \"" + blanks.string() + "/missing-program\""),
            std::string::npos)
      << output;
}

// The transcript line keeps the quotes that grouped the arguments, so it reads as what ran.
TEST(SystemCommands, LocalExecutedLineShowsTheGrouping) {
  TCommandRunner r;
  const std::string tool = WriteTool(r.dir.Path());
  const std::string out = r.dir.Str() + "/out.txt";
  ASSERT_EQ(out.find(' '), std::string::npos);
  EXPECT_EQ(r.Do("LOCAL-EXECANDWAIT \"put.sh ''a b'' " + out + "\""), "ok");
  EXPECT_EQ(r.File("out.txt"), "a b");
  EXPECT_EQ(r.Do("LOCAL-EXECANDWAIT \"put.sh '''' " + out + "\""), "ok");
  EXPECT_EQ(r.File("out.txt"), "");
  const std::string output = r.Output();
  EXPECT_NE(output.find("---> Local Executed : " + tool + " \"a b\" " + out + "\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("---> Local Executed : " + tool + " \"\" " + out + "\n"), std::string::npos)
      << output;
}

// Cancel during LOCAL-EXECANDWAIT stops the program (it ran: no "failed to execute" line)
// and says that the wait was cancelled.
TEST(SystemCommands, CancelledExecAndWaitStopsTheProgram) {
  TCommandRunner r;
  const fs::path tool = r.dir.Path() / "hang.sh";
  FILE* f = std::fopen(tool.c_str(), "w");
  std::fputs("#!/bin/sh\necho $$ > \"$1\"\nexec sleep 30\n", f);
  std::fclose(f);
  ::chmod(tool.c_str(), 0755);
  const std::string pidFile = r.dir.Str() + "/pid.txt";
  support::TTimer cancel(r.loop, 10, [&] {
    if (!r.File("pid.txt").empty()) r.runner.Button1Click(true);
  });
  const auto started = support::Clock::now();
  EXPECT_EQ(r.Do("LOCAL-EXECANDWAIT \"hang.sh " + pidFile + "\""), "failed");
  // Ended by the cancel, not by the program's own end 30 s later.
  EXPECT_LT(support::Clock::now() - started, std::chrono::seconds(25));
  const std::string output = r.Output();
  EXPECT_NE(output.find("---> Local Execute cancelled, program stopped : " + tool.string() + " " + pidFile),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("Local Execute failed"), std::string::npos) << output;
  const pid_t pid = std::stoi(r.File("pid.txt"));
  EXPECT_EQ(::kill(pid, 0), -1);  // ended and reaped
  EXPECT_EQ(errno, ESRCH);
}

class TRecordingLog : public support::IEventLog {
 public:
  support::Status WriteEvent(std::string_view source, support::TEventKind kind, int category,
                             std::string_view text) override {
    if (fail) return support::TError{0, "log is full"};
    events.push_back(std::string(source) + "|" + std::to_string(static_cast<int>(kind)) + "|" +
                     std::to_string(category) + "|" + std::string(text));
    return {};
  }
  bool fail = false;
  std::vector<std::string> events;
};

TEST(SystemCommands, EventLogGetsKindCategoryAndText) {
  TCommandRunner r;
  TRecordingLog log;
  r.runner.SetEventLog(&log);
  r.runner.ScriptName = "nightly.ftp";
  RunSteps(r, {
                  {"EVENTLOGWARNING 12 \"Disk almost full\"", "ok"},
                  {"EVENTLOGERROR x failed", "ok"},
                  {"EVENTLOGINFORMATION 70000 \"big category\"", "ok"},
              });
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"nightly.ftp|2|12|Disk almost full", "nightly.ftp|3|0|failed",
                                      "nightly.ftp|1|4464|big category"}));
  log.fail = true;
  EXPECT_EQ(r.Do("EVENTLOGERROR 1 text"), "failed");
  EXPECT_NE(r.Output().find("---> Error: This user can't write to NT's Eventlogs: log is full"),
            std::string::npos);
  EXPECT_EQ(support::EventText(0, "plain"), "plain");
  EXPECT_EQ(support::EventText(12, "with category"), "[category 12] with category");
}

}  // namespace
