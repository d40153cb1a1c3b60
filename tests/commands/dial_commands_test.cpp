// DIAL and HANGUP against a phone book whose "links" are flag files: Up creates the file,
// Down removes it, Test checks it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/commands/command_runner.h"

namespace {

using testing_support::RunSteps;
using testing_support::TCommandRunner;

struct TDialRunner : TCommandRunner {
  std::string Flag(const std::string& name) { return dir.Str() + "/" + name; }
  bool Up(const std::string& name) { return std::filesystem::exists(Flag(name)); }
  std::string Entry(const std::string& name, const std::string& flag, const char* up = nullptr,
                    const char* down = nullptr) {
    return "[" + name + "]\nUp=" + (up ? std::string(up) : "touch " + Flag(flag)) +
           "\nDown=" + (down ? std::string(down) : "rm -f " + Flag(flag)) + "\nTest=test -e " +
           Flag(flag) + "\nUser=stored-user\nPassword=pw\nTimeout=2\n";
  }
  void PhoneBook(const std::string& text) {
    dir.WriteFile("home/PhoneBook.ini", text);
    runner.DialWindow().DialUp().FillEntries();
  }
};

TEST(DialCommands, DialTheFirstEntryAndHangUpWhatTheRunnerDialled) {
  TDialRunner r;
  r.PhoneBook(r.Entry("First", "first") + r.Entry("Second", "second"));
  RunSteps(r, {{"DIALLOGINPASSWORD= secret", "ok"}, {"DIAL silent", "ok"}});
  EXPECT_TRUE(r.Up("first"));  // no DIALENTRY: the first entry
  EXPECT_TRUE(r.runner.ScriptDialed);

  // A connection is up: no dial, and the script did not open this one.
  RunSteps(r, {{"DIALENTRY= Second", "ok"}, {"DIAL", "ok"}});
  EXPECT_FALSE(r.Up("second"));
  EXPECT_FALSE(r.runner.ScriptDialed);

  // A plain HANGUP still takes down the line this runner's window dialled.
  RunSteps(r, {{"HANGUP", "ok"}});
  EXPECT_FALSE(r.Up("first"));
}

TEST(DialCommands, FailuresSetSuccessAndSaySo) {
  TDialRunner r;
  r.PhoneBook(r.Entry("Bad", "bad", "false") + r.Entry("Sticky", "sticky", nullptr, "true"));
  RunSteps(r, {{"DIALENTRY= Bad", "ok"},
               {"DIALLOGINUSER= alice", "ok"},
               {"DIALLOGINPASSWORD= pw", "ok"},
               {"DIAL", "failed"}});
  EXPECT_FALSE(r.runner.ScriptDialed);
  EXPECT_NE(r.Output().find("---> Error: Dial failed: Bad / alice"), std::string::npos);

  // Down "succeeds" but the link stays up: a forced hang-up reports the failure.
  RunSteps(r, {{"DIALENTRY= Sticky", "ok"}, {"DIAL", "ok"}, {"HANGUP force", "failed"}});
  EXPECT_TRUE(r.Up("sticky"));
  EXPECT_NE(r.Output().find("---> Hangup: Failed"), std::string::npos);
}

TEST(DialCommands, WithoutAPhoneBookTheDialFails) {
  TDialRunner r;
  RunSteps(r, {{"DIALLOGINPASSWORD= pw", "ok"}, {"DIAL", "failed"}, {"HANGUP", "ok"}});
}

}  // namespace
