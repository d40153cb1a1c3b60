// The headless progress line: its text (percent, bytes, rate, time left; fitted to the
// terminal's width; a hostile name cannot steer the terminal) and how often it is redrawn.
// The clock is passed in; the front end's own use of it on a real terminal is tested in
// console_front_end_test.cpp.
#include "runner/ui/console_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include "test_support/stream_text.h"

using runner_ui::ProgressLineText;
using runner_ui::TConsoleProgress;
using runner_ui::TTransferProgress;
using namespace std::chrono_literals;

using testing_support::StreamText;

namespace {

TTransferProgress Progress(std::string file, long long bytes, long long total, std::string rate = "<unknown>",
                           std::string left = "<unknown>") {
  return {.File = std::move(file), .Bytes = bytes, .Total = total, .Transferred = std::to_string(bytes),
          .Rate = std::move(rate), .Left = std::move(left), .Elapsed = "0 sec"};
}

std::size_t Count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(ConsoleProgressLine, ShowsWhatIsKnown) {
  const struct {
    const char* name;
    TTransferProgress progress;
    std::size_t width;
    std::string line;
  } cases[] = {
      {"size known", Progress("report.csv", 1048576, 2496512, "1.05 MB/sec", "12 sec"), 0,
       "report.csv  42%  1048576 of 2496512 bytes  1.05 MB/sec  12 sec left"},
      {"size unknown", Progress("report.csv", 4000, 0), 0, "report.csv  4000 bytes"},
      {"no rate yet", Progress("a", 0, 10), 0, "a  0%  0 of 10 bytes"},
      {"more than announced", Progress("a", 12, 10, "0 bytes/sec"), 0, "a  100%  12 of 10 bytes  0 bytes/sec"},
      {"beyond 2^31 bytes", Progress("big", 3000000000LL, 6000000000LL), 0, "big  50%  3000000000 of 6000000000 bytes"},
      {"control characters", Progress("a\033[2Jb\r\n\x7f\xc2\x9b" "c", 1, 0), 0, "a?[2Jb????c  1 bytes"},
      {"fits with the last column free", Progress("abc", 5, 0), 13, "abc  5 bytes"},
      {"name shortened from the front", Progress("folder/report.csv", 5, 0), 20, "...ort.csv  5 bytes"},
      {"name shortened by characters", Progress("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc.txt", 5, 0), 18,
       "...\xc3\xbc.txt  5 bytes"},
      {"no room for the name", Progress("report.csv", 123456, 0), 10, "123456 by"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressLineText(c.progress, c.width), c.line) << c.name;
}

TEST(ConsoleProgress, RedrawsAFewTimesASecondButEveryNewFileAndEveryEndAtOnce) {
  std::FILE* err = std::tmpfile();
  TConsoleProgress::Clock::time_point now{};
  auto progress = std::make_unique<TConsoleProgress>(err, true, [&] { return now; });

  // A burst of events within one redraw interval draws once.
  for (long long bytes = 0; bytes < 10000; ++bytes) progress->Show(Progress("a.bin", bytes, 100000));
  EXPECT_EQ(Count(StreamText(err), "\r"), 1u);
  now += TConsoleProgress::kRedrawInterval;
  progress->Show(Progress("a.bin", 20000, 100000));
  EXPECT_EQ(Count(StreamText(err), "\r"), 2u);
  // The end of a transfer is shown once, however soon it comes.
  now += 1ms;
  progress->Show(Progress("a.bin", 100000, 100000));
  progress->Show(Progress("a.bin", 100000, 100000));
  EXPECT_EQ(Count(StreamText(err), "\r"), 3u);
  // So is the next file.
  progress->Show(Progress("b.bin", 1, 100000));
  EXPECT_EQ(Count(StreamText(err), "\r"), 4u);
  const std::string drawn = StreamText(err);
  EXPECT_EQ(drawn.substr(drawn.rfind('\r')), "\rb.bin  0%  1 of 100000 bytes\033[K");

  // Wiped once; after that the next event draws at once.
  progress->Clear();
  progress->Clear();
  EXPECT_EQ(StreamText(err).substr(drawn.size()), "\r\033[K");
  EXPECT_FALSE(progress->Drawn());
  progress->Show(Progress("b.bin", 2, 100000));
  EXPECT_TRUE(progress->Drawn());
  // Going away, it leaves a clean row behind (and so before the stream is closed).
  const std::size_t before = StreamText(err).size();
  progress.reset();
  EXPECT_EQ(StreamText(err).substr(before), "\r\033[K");
  std::fclose(err);
}

TEST(ConsoleProgress, WritesNothingWhenNotATerminal) {
  std::FILE* err = std::tmpfile();
  {
    TConsoleProgress progress(err, false);
    progress.Show(Progress("a.bin", 1, 10));
    progress.Hide();
    EXPECT_FALSE(progress.Drawn());
  }
  EXPECT_EQ(StreamText(err), "");
  std::fclose(err);
}
