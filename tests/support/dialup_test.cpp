/*
 * Checks TDialUp, which runs the Up, Down and Test commands of entries in home/PhoneBook.ini, and
 * RunTimedCommand, which runs one command under a deadline. Dial runs Up and then Test until Test
 * agrees or the entry's Timeout passes. When a started dial fails, Dial runs Down to clean up.
 * HangUp runs Down and then waits for Test to report the link down. Progress and failures arrive
 * through the OnDialing, OnConnect, OnNotConnected and OnError callbacks, which TEventLog turns
 * into strings. Each TDialUp uses the fixture's event loop, whose ending state cancels dialling.
 */
#include "support/dialup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "support/dial_fixture.h"
#include "support/timed_command.h"

using namespace support;
using dial_testing::TDialFixture;

namespace {

// What a TDialUp reported through its events, in order.
struct TEventLog {
  std::vector<std::string> events;
  // Each callback captures `this` and appends one line, so the order of events is kept.
  void Attach(TDialUp& d) {
    d.OnDialing = [this] { events.push_back("dialing"); };
    d.OnConnect = [this] { events.push_back("connect"); };
    d.OnNotConnected = [this](int code, const std::string& text) {
      events.push_back("not connected " + std::to_string(code) + ": " + text);
    };
    d.OnError = [this](int code, const std::string& text) {
      events.push_back("error " + std::to_string(code) + ": " + text);
    };
  }
};

using DialUp = TDialFixture;

// With no phone book there is nothing to end, so HangUpAll succeeds, while Dial fails with
// kDialCannotReadPhoneBook.
TEST_F(DialUp, WithoutPhoneBookNothingIsInstalled) {
  TDialUp none(loop);
  EXPECT_FALSE(none.Installed());
  EXPECT_TRUE(none.Entries().empty());
  EXPECT_FALSE(none.IsConnected());
  EXPECT_TRUE(none.HangUpAll());
  none.Entry = "Work";
  EXPECT_EQ(none.Dial(), kDialCannotReadPhoneBook);

  // A file holding only a comment and no section still counts as not installed, and it lists zero
  // entries.
  WritePhoneBook("; entries will follow\n");
  TDialUp empty(loop);
  EXPECT_FALSE(empty.Installed());
  EXPECT_EQ(empty.FillEntries(), 0);
}

TEST_F(DialUp, DialConnectsAndHangUpDisconnects) {
  WritePhoneBook("[Link]\n" + LinkKeys("link"));
  TDialUp d(loop);
  ASSERT_TRUE(d.Installed());
  EXPECT_EQ(d.Entries(), std::vector<std::string>{"Link"});
  TEventLog log;
  log.Attach(d);
  EXPECT_FALSE(d.IsConnected());

  // "link" finds the section "[Link]", and DialedEntry returns the section's own spelling.
  d.Entry = "link";  // names match without regard to case
  EXPECT_EQ(d.Dial(), 0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"dialing", "connect"}));
  EXPECT_TRUE(Exists("link"));
  EXPECT_TRUE(d.IsConnected());
  EXPECT_EQ(d.DialedEntry(), "Link");

  EXPECT_TRUE(d.HangUp());
  EXPECT_FALSE(Exists("link"));
  EXPECT_FALSE(d.IsConnected());
  EXPECT_EQ(d.DialedEntry(), "");
  // With nothing dialed, HangUp still succeeds.
  EXPECT_TRUE(d.HangUp());  // nothing left to hang up
}

struct TFailedDialCase {
  const char* name;
  std::string keys;  // below [Bad]; Down always leaves the marker "down-ran"
  std::string entry;
  int code;
  std::string event;
  bool downRan;
};

TEST_F(DialUp, FailedDialsReportTheirCauseAndLeaveNoConnection) {
  const std::string down = "Down=touch " + PathOf("down-ran") + "\n";
  // The code in each event equals the value Dial returns. A failing Up gives its exit code, here
  // 1. When Up could not be started, the entry is missing or it has no Test, Down does not run.
  // Timeout=1 limits the wait to one second.
  const TFailedDialCase cases[] = {
      {"up fails", "Up=false\nTest=true\n", "Bad", 1,
       "not connected 1: The dial command of Bad failed with exit code 1", true},
      {"test never agrees", "Up=true\nTest=false\nTimeout=1\n", "Bad", kDialNotConnected,
       "not connected 668: The connection test of Bad does not report the link up", true},
      {"up hangs", "Up=sleep 30\nTest=true\nTimeout=1\n", "Bad", kDialTimedOut,
       "not connected 638: The dial command of Bad did not end within 1 s", true},
      {"up missing on disk", "Up=/nonexistent/dialer\nTest=true\n", "Bad", kDialCannotStart,
       "not connected 699: Cannot start /nonexistent/dialer: No such file or directory", false},
      {"no such entry", "Up=true\nTest=true\n", "Other", kDialEntryNotFound,
       "error 623: GetEntryDialParams failed", false},
      {"no test command", "Up=true\n", "Bad", kDialCommandMissing,
       "error 627: GetEntryDialParams failed", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(PathOf("down-ran"));
    WritePhoneBook("[Bad]\n" + c.keys + down);
    TDialUp d(loop);
    TEventLog log;
    log.Attach(d);
    d.Entry = c.entry;
    EXPECT_EQ(d.Dial(), c.code);
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back(), c.event);
    // "dialing" comes first exactly when the failure is reported as not connected. An error found
    // while reading the entry's settings comes before any dialing.
    EXPECT_EQ(log.events.front() == "dialing", c.event.starts_with("not connected"));
    EXPECT_EQ(Exists("down-ran"), c.downRan);
    EXPECT_EQ(d.DialedEntry(), "");
  }
}

TEST_F(DialUp, UpGetsTheCredentialsTheOtherCommandsDoNot) {
  const std::string record = "printf '%s|%s|%s' \"$QUINDLE_DIAL_ENTRY\" \"$QUINDLE_DIAL_USER\" "
                             "\"$QUINDLE_DIAL_PASSWORD\" > ";
  // Both scripts record the entry name, user and password from their environment.
  WritePhoneBook("[Work]\nUp=" + Script("up", record + PathOf("up.env") + "\ntouch " + PathOf("link")) +
                 "\nDown=" + Script("down", record + PathOf("down.env") + "\nrm -f " + PathOf("link")) +
                 "\nTest=test -e " + PathOf("link") + "\n");
  TDialUp d(loop);
  d.Entry = "Work";
  d.Username = "bob";
  d.Password = std::string(300, 'p');
  ASSERT_EQ(d.Dial(), 0);
  // A password of 300 characters reaches Up cut to kMaxDialCredential characters.
  EXPECT_EQ(Read("up.env"), "Work|bob|" + std::string(kMaxDialCredential, 'p'));
  ASSERT_TRUE(d.HangUp());
  // Down gets the entry name but an empty user and password.
  EXPECT_EQ(Read("down.env"), "Work||");
}

TEST_F(DialUp, CommandsThatReturnEarlyAreFollowedByTestUntilItAgrees) {
  const std::string flag = PathOf("link");
  // Both scripts put their work in the background and return at once, and the flag changes 0.3 s
  // later. Dial and HangUp pass only because they keep running Test until it agrees.
  WritePhoneBook("[Slow]\nUp=" + Script("up", "(sleep 0.3; touch " + flag + ") &") +
                 "\nDown=" + Script("down", "(sleep 0.3; rm -f " + flag + ") &") +
                 "\nTest=test -e " + flag + "\n");
  TDialUp d(loop);
  d.Entry = "Slow";
  EXPECT_EQ(d.Dial(), 0);
  EXPECT_TRUE(Exists("link"));
  EXPECT_TRUE(d.HangUp());
  EXPECT_FALSE(Exists("link"));
}

TEST_F(DialUp, FailedHangUpKeepsTheDialToRetry) {
  const std::string flag = PathOf("link");
  // For Stuck, Down succeeds but the flag stays, so Test keeps reporting up until Timeout=1 runs
  // out, giving kDialStillConnected. For Refuses, Down exits with 1 and that becomes the code.
  WritePhoneBook("[Stuck]\nUp=touch " + flag + "\nDown=true\nTest=test -e " + flag +
                 "\nTimeout=1\n[Refuses]\nUp=touch " + flag + "\nDown=false\nTest=test -e " + flag + "\n");
  struct TCase {
    const char* entry;
    int code;
  } cases[] = {{"Stuck", kDialStillConnected}, {"Refuses", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    TDialUp d(loop);
    d.Entry = c.entry;
    ASSERT_EQ(d.Dial(), 0);
    const Status s = d.HangUp();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.Error().Code, c.code);
    // The dialed entry is kept after a failed hang-up, so a later HangUp can try again.
    EXPECT_EQ(d.DialedEntry(), c.entry);
    // Removing the flag lets the next case start with the link down.
    std::filesystem::remove(flag);
  }
}

TEST_F(DialUp, HangUpAllEndsEveryConnectionThatIsUp) {
  // A and B are up through their flags. The entry named Down has Test=false, so its Down command
  // must never run. Broken's Down always fails.
  WritePhoneBook("[A]\n" + LinkKeys("a") + "[B]\n" + LinkKeys("b") + "[Down]\nUp=true\nDown=touch " +
                 PathOf("c-down-ran") + "\nTest=false\n[Broken]\nUp=true\nDown=false\nTest=test -e " +
                 PathOf("broken") + "\n");
  Touch("a");
  Touch("b");
  TDialUp d(loop);
  // IsConnected is true when any entry's Test agrees, even though this object dialed nothing.
  EXPECT_TRUE(d.IsConnected());
  EXPECT_TRUE(d.HangUpAll());
  EXPECT_FALSE(Exists("a"));
  EXPECT_FALSE(Exists("b"));
  EXPECT_FALSE(Exists("c-down-ran"));  // not up, so not hung up
  EXPECT_FALSE(d.IsConnected());

  Touch("broken");
  Touch("b");
  // Broken fails with exit code 1, yet B is still hung up, and the status carries Broken's code.
  const Status s = d.HangUpAll();
  ASSERT_FALSE(s);
  EXPECT_EQ(s.Error().Code, 1);
  EXPECT_FALSE(Exists("b"));  // tried although Broken failed first
}

TEST_F(DialUp, StoredUserAndPassword) {
  // Saved stores both a user and a password; Unsaved stores only a user.
  WritePhoneBook("[Saved]\nUser=alice\nPassword=s3cret\n[Unsaved]\nUser=carol\n");
  TDialUp d(loop);
  TEventLog log;
  log.Attach(d);
  std::string user, password;

  d.Entry = "Saved";
  EXPECT_EQ(d.GetEntryUser(user), 0);
  EXPECT_EQ(d.GetEntryPassword(password), 0);
  EXPECT_EQ(user + "/" + password, "alice/s3cret");

  d.Entry = "Unsaved";
  // A missing Password key gives an empty password with code 0.
  EXPECT_EQ(d.GetEntryPassword(password), 0);
  EXPECT_EQ(password, "");

  d.Entry = "Missing";
  // A missing entry gives kDialEntryNotFound and leaves the output empty.
  EXPECT_EQ(d.GetEntryUser(user), kDialEntryNotFound);
  EXPECT_EQ(user, "");

  d.Password = "kept";
  // LoadEntryUser sets Username from the entry and leaves Password as it was.
  EXPECT_EQ(d.LoadEntryUser("Unsaved"), 0);
  EXPECT_EQ(d.Username + "/" + d.Password, "carol/kept");
  EXPECT_EQ(d.LoadEntryUser("Missing"), kDialEntryNotFound);
  EXPECT_EQ(d.Username, "carol");
  // Across the two lookups of the missing entry, only one error event is recorded.
  EXPECT_EQ(log.events, std::vector<std::string>{"error 623: GetEntryDialParams failed"});
}

TEST_F(DialUp, FillEntriesRereadsThePhoneBook) {
  WritePhoneBook("[One]\n");
  TDialUp d(loop);
  WritePhoneBook("[Two]\n[Three]\n");
  std::vector<std::string> got;
  // FillEntries reads the file again, calls OnEntryGet for each section in file order, and
  // replaces Entries. So "One", which was read at construction, is gone.
  d.OnEntryGet = [&](const std::string& name) { got.push_back(name); };
  EXPECT_EQ(d.FillEntries(), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"Two", "Three"}));
  EXPECT_EQ(d.Entries(), got);
  std::filesystem::remove(PathOf("home/PhoneBook.ini"));
  EXPECT_EQ(d.FillEntries(), kDialCannotReadPhoneBook);
  EXPECT_TRUE(d.Entries().empty());
  // Installed keeps the answer found at construction, even after the file is removed.
  EXPECT_TRUE(d.Installed());  // decided at construction
}

TEST_F(DialUp, EndingProgramCancelsDiallingButNotHangingUp) {
  const std::string flag = PathOf("link");
  WritePhoneBook("[Link]\n" + LinkKeys("link") + "[Slow]\nUp=sleep 30\nDown=touch " +
                 PathOf("slow-down-ran") + "\nTest=false\n");
  TDialUp d(loop);
  d.Entry = "Link";
  ASSERT_EQ(d.Dial(), 0);
  // Once the loop is ending, HangUp still runs Down to completion.
  loop.SetEnding();
  EXPECT_TRUE(d.HangUp());
  EXPECT_FALSE(Exists("link"));

  d.Entry = "Slow";
  // Dial is cancelled instead, and Slow's Down runs to undo the dial that was started.
  EXPECT_EQ(d.Dial(), kDialCancelled);
  EXPECT_TRUE(Exists("slow-down-ran"));  // the half-made dial is cleaned up
}

// The command's whole process group goes at the deadline, also a child that ignores SIGTERM.
TEST_F(DialUp, TimedCommandStopsItsProcessGroup) {
  // The script ignores TERM, starts a background sleep, and records that child's pid.
  const std::string command =
      Script("stubborn", "trap '' TERM\nsleep 30 &\necho $! > " + PathOf("child.pid") + "\nwait\n");
  // After Deadline the command's process group is asked to stop; after Grace more it is killed, so
  // the exit code is 128 plus SIGKILL.
  const TCommandLimits limits{.Deadline = std::chrono::milliseconds(300),
                              .Grace = std::chrono::milliseconds(300)};
  const TCommandOutcome r = RunTimedCommand(loop, command, {}, limits);
  EXPECT_EQ(r.End, TCommandEnd::TimedOut);
  EXPECT_EQ(r.ExitCode, 128u + SIGKILL);

  std::ifstream pidFile(PathOf("child.pid"));
  int child = 0;
  ASSERT_TRUE(pidFile >> child);
  // The killed child may linger as a zombie until its new parent reaps it; it must not run.
  const auto gone = [&] {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string pid, comm, state;
    // The third field of /proc/<pid>/stat is the process state. A missing file or state "Z" counts
    // as gone.
    return !(stat >> pid >> comm >> state) || state == "Z";
  };
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (!gone() && Clock::now() < until) loop.PumpOnce(PumpMode::All, 10);
  EXPECT_TRUE(gone());
}

TEST_F(DialUp, TimedCommandReportsExitCodesAndStartFailures) {
  const TCommandLimits limits;
  struct TCase {
    const char* command;
    TCommandEnd end;
    std::uint32_t exitCode;
  } cases[] = {{"true", TCommandEnd::Exited, 0},
               {"sh -c \"exit 7\"", TCommandEnd::Exited, 7},
               {"sh -c \"kill -9 $$\"", TCommandEnd::Exited, 128 + 9},
               {"no-such-program-here", TCommandEnd::NotStarted, kStartFailedExitCode}};
  for (const auto& c : cases) {
    const TCommandOutcome r = RunTimedCommand(loop, c.command, {}, limits);
    EXPECT_EQ(r.End, c.end) << c.command;
    EXPECT_EQ(r.ExitCode, c.exitCode) << c.command;
  }
}

}  // namespace
