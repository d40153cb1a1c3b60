#include "runner/ui/console_front_end.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/event_loop.h"

using runner_ui::TConsoleFrontEnd;

namespace {

// A pseudo-terminal: the runner reads the slave side as its standard input, the test types on
// the master side.
struct TPty {
  int master = -1, slave = -1;
  TPty() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~TPty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  void Type(const std::string& text) const { ASSERT_EQ(write(master, text.data(), text.size()), ssize_t(text.size())); }
};

std::string Contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

}  // namespace

TEST(ConsoleFrontEnd, NobodyToAskWithoutATerminal) {
  support::TEventLoop loop;
  std::FILE* err = std::tmpfile();
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  TConsoleFrontEnd piped(stdout, err, &loop, pipeFds[0]);
  EXPECT_EQ(piped.AskInput("Please provide...", "Name?"), nullptr);
  TConsoleFrontEnd noLoop(stdout, err, nullptr, pipeFds[0]);
  EXPECT_EQ(noLoop.AskInput("Please provide...", "Name?"), nullptr);
  // A message box has nobody to look at it either; questions answer no.
  EXPECT_EQ(piped.ShowMessage("text", "job.ftp"), nullptr);
  EXPECT_FALSE(piped.Confirm("Do you really want to cancel the execution ?"));
  EXPECT_EQ(Contents(err), "");  // no prompt written
  close(pipeFds[0]);
  close(pipeFds[1]);
  std::fclose(err);
}

TEST(ConsoleFrontEnd, ReadsOneLineFromATerminalWhileTheLoopRuns) {
  const struct {
    const char* name;
    std::vector<std::string> typed;  // one piece per tick of a loop timer
    std::string answer;
  } cases[] = {
      {"line typed in pieces", {"Ada ", "Lovelace\nnext line\n"}, "Ada Lovelace"},
      {"Ctrl-D on an empty line", {"\x04"}, ""},
      {"Ctrl-D after some text", {"abc\x04", "\x04"}, "abc"},
  };
  for (const auto& c : cases) {
    const TPty pty;
    ASSERT_GE(pty.slave, 0);
    support::TEventLoop loop;
    std::FILE* err = std::tmpfile();
    TConsoleFrontEnd ui(stdout, err, &loop, pty.slave);
    const auto box = ui.AskInput("Please provide...", "Your name?");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Contents(err), "Please provide... Your name? ");
    // The loop's timers go on while the user types.
    size_t ticks = 0;
    support::TTimer typist(loop, 10, [&] {
      if (ticks < c.typed.size()) pty.Type(c.typed[ticks]);
      ++ticks;
    });
    loop.RunUntil([&] { return box->Done(); }, support::Clock::now() + std::chrono::seconds(20));
    ASSERT_TRUE(box->Done()) << c.name;
    EXPECT_EQ(box->Answer(), c.answer) << c.name;
    EXPECT_GE(ticks, c.typed.size()) << c.name;
    std::fclose(err);
  }
}
