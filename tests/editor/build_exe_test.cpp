// The executable builder end to end: a program built from a script runs it through corvane with
// its own parameters, without a display, and leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "editor/core/exe_builder.h"
#include "editor/core/program_files.h"
#include "editor/core/script_file.h"
#include "editor/core/tool_commands.h"
#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

namespace {

using testing_support::BuiltProgram;
using testing_support::RunProgram;
using testing_support::TTempDir;

const char kScript[] =
    "LOG \"parameter: %%Param1%% of %%ParamCount%%\"\n"
    "PASSWORD=Plain-Secret-42\n"
    "LET ExitCode = 7\n";

int ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(BuildExe, TheBuiltProgramRunsItsScriptWithItsParameters) {
  TTempDir dir;
  const std::string script = dir.WriteFile("job.ftp", kScript);
  const std::string output = (dir.Path() / "nightly job").string();
  std::ostringstream out, err;
  ASSERT_EQ(editor::RunToolCommand("--build-exe", {script, output}, out, err), 0) << err.str();
  EXPECT_EQ(ModeOf(output), 0755);
  EXPECT_EQ(TTempDir::ReadFile(script), kScript) << "the script file is left as it was";

  const std::string bytes = TTempDir::ReadFile(output);
  EXPECT_EQ(bytes.find("Plain-Secret-42"), std::string::npos) << "the password is embedded scrambled";
  EXPECT_NE(bytes.find("LET ExitCode = 7"), std::string::npos);

  // The stub finds corvane through the path written at build time (none beside it here).
  std::filesystem::create_directories(dir.Path() / "tmp");
  const auto runWithOwnTmp = [&](const std::string& parameter) {
    setenv("TMPDIR", (dir.Path() / "tmp").c_str(), 1);
    auto result = RunProgram({output, parameter}, dir.Str());
    unsetenv("TMPDIR");
    return result;
  };
  const auto run = runWithOwnTmp("hello world");
  EXPECT_EQ(run.exitCode, 7) << run.out << run.err;
  EXPECT_NE(run.out.find("parameter: hello world of 2"), std::string::npos) << run.out << run.err;
  EXPECT_NE(run.out.find("Start script nightly job.ftp"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "tmp")) << "the private script copy is removed";

  // The run's history outlives the private copy: kept in the home folder under the program's
  // name, and rotated by the next run as a script's history is.
  const std::string kept = std::string(std::getenv("QUINDLE_HOME")) + "/Data/nightly job.History";
  EXPECT_NE(TTempDir::ReadFile(kept + ".txt").find("parameter: hello world of 2"), std::string::npos);
  const auto again = runWithOwnTmp("second");
  EXPECT_EQ(again.exitCode, 7) << again.out << again.err;
  EXPECT_NE(TTempDir::ReadFile(kept + ".txt").find("parameter: second of 2"), std::string::npos);
  EXPECT_NE(TTempDir::ReadFile(kept + ".old").find("parameter: hello world of 2"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "tmp"));
}

TEST(BuildExe, TheStubPassesItsArgumentsAndHideToTheRunnerBesideIt) {
  TTempDir dir;
  editor::TScriptFile script;
  script.Lines = {"LOG one", "Password=abc"};
  const std::string output = (dir.Path() / "bin" / "job").string();
  std::filesystem::create_directories(dir.Path() / "bin");
  auto built = editor::BuildExecutable(editor::StubProgram(), "", script, "/nowhere/corvane", true, output);
  ASSERT_TRUE(built) << built.Error().Message;
  // A runner beside the program wins over the built-in path; this one shows what it was given.
  const std::string fake = dir.WriteFile("bin/corvane",
                                         "#!/bin/sh\nprintf '[%s]\\n' \"$@\"\nstat -c %a \"$1\"\n"
                                         "grep -c abc \"$1\"\nexit 3\n");
  std::filesystem::permissions(fake, std::filesystem::perms(0755));
  const auto run = RunProgram({output, "a b", "\"q\" $x;|", ""}, dir.Str());
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.out.find("/job.ftp]\n[a b]\n[\"q\" $x;|]\n[]\n[/hide]\n600\n0\n"), std::string::npos) << run.out;
}

TEST(BuildExe, RefusesWhatWouldLoseAFileOrLeaveAPartialProgram) {
  TTempDir dir;
  const std::string script = dir.WriteFile("job.ftp", kScript);
  std::ostringstream out, err;
  EXPECT_EQ(editor::RunToolCommand("--build-exe", {script, script}, out, err), 1);
  EXPECT_EQ(TTempDir::ReadFile(script), kScript);
  EXPECT_EQ(editor::RunToolCommand("--build-exe", {script}, out, err), 2);

  // A script too long for the stub: nothing is written under the target's name.
  editor::TScriptFile huge;
  huge.Lines.assign(200000, "LOG a line of the script");
  const std::string output = (dir.Path() / "huge").string();
  auto built = editor::BuildExecutable(editor::StubProgram(), script, huge, "/r", false, output);
  ASSERT_FALSE(built);
  EXPECT_NE(built.Error().Message.find("too long"), std::string::npos) << built.Error().Message;
  EXPECT_FALSE(std::filesystem::exists(output));
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();

  // A target that was not executable ends up executable.
  const std::string existing = dir.WriteFile("existing", "old");
  std::filesystem::permissions(existing, std::filesystem::perms(0600));
  ASSERT_EQ(editor::RunToolCommand("--build-exe", {script, existing}, out, err), 0) << err.str();
  EXPECT_EQ(ModeOf(existing), 0755);
}

}  // namespace
