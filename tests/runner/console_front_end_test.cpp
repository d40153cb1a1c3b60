#include "runner/ui/console_front_end.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/event_loop.h"
#include "test_support/stream_text.h"

using runner_ui::TConsoleFrontEnd;

using testing_support::StreamText;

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
  EXPECT_EQ(StreamText(err), "");  // no prompt written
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
    EXPECT_EQ(StreamText(err), "Please provide... Your name? ");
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

namespace {

// What the terminal received so far (the test's side of the pty).
std::string Received(const TPty& pty) {
  std::string s;
  char buf[4096];
  for (;;) {
    // The first piece may take a moment through the pty; the rest follows at once.
    pollfd p{pty.master, POLLIN, 0};
    if (poll(&p, 1, s.empty() ? 200 : 10) != 1) return s;
    const ssize_t n = read(pty.master, buf, sizeof buf);
    if (n <= 0) return s;
    s.append(buf, static_cast<size_t>(n));
  }
}

runner_ui::TTransferProgress Progress(long long bytes) {
  return {.File = "report.csv", .Bytes = bytes, .Total = 1000, .Transferred = std::to_string(bytes),
          .Rate = "500 bytes/sec", .Left = "1 sec", .Elapsed = "1 sec"};
}

}  // namespace

TEST(ConsoleFrontEnd, ProgressLineOnATerminalMakesWayForTranscriptLines) {
  const TPty pty;
  ASSERT_GE(pty.slave, 0);
  std::FILE* err = fdopen(dup(pty.slave), "w");
  ASSERT_NE(err, nullptr);
  std::FILE* out = std::tmpfile();
  {
    TConsoleFrontEnd ui(out, err);
    ui.ShowTransferProgress(Progress(500));
    EXPECT_EQ(Received(pty), "\rreport.csv  50%  500 of 1000 bytes  500 bytes/sec  1 sec left\033[K");
    // Wiped before the line goes out, so the two never share a row.
    ui.TranscriptLine("   ---> transferred");
    EXPECT_EQ(Received(pty), "\r\033[K");
    EXPECT_EQ(StreamText(out), "   ---> transferred\n");
    ui.TranscriptLine("next");
    EXPECT_EQ(Received(pty), "");  // nothing left to wipe
    ui.ShowTransferProgress(Progress(1000));
    EXPECT_NE(Received(pty).find("100%"), std::string::npos);
    ui.HideTransferProgress();
    EXPECT_EQ(Received(pty), "\r\033[K");
    ui.ShowTransferProgress(Progress(10));
    EXPECT_NE(Received(pty).find("1%"), std::string::npos);
  }
  // A run that ends with the line drawn leaves the row clean for the shell's prompt.
  EXPECT_EQ(Received(pty), "\r\033[K");
  std::fclose(out);
  std::fclose(err);
}

TEST(ConsoleFrontEnd, NoProgressLineWhenStandardErrorIsNotATerminal) {
  std::FILE* err = std::tmpfile();
  std::FILE* out = std::tmpfile();
  TConsoleFrontEnd ui(out, err);
  ui.ShowTransferProgress(Progress(500));
  ui.TranscriptLine("line");
  ui.HideTransferProgress();
  EXPECT_EQ(StreamText(err), "");
  EXPECT_EQ(StreamText(out), "line\n");
  std::fclose(out);
  std::fclose(err);
}
