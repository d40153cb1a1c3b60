// The progress window's figures: the texts for rate and durations at their boundaries, the
// refresh every two seconds, the resumed part, and when the window is shown and hidden. The
// clock is passed in, so nothing here waits.
#include "runner/commands/transfer_meter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using runner_commands::DurationText;
using runner_commands::RateText;
using runner_commands::TTransferMeter;
using runner_ui::TTransferProgress;
using namespace std::chrono_literals;

namespace {

// Keeps what the meter showed, in order; "hide" entries are the hidings.
class TRecordingUi : public runner_ui::IFrontEnd {
 public:
  bool HasWindow() const override { return true; }
  void TranscriptLine(const std::string&) override {}
  void TranscriptCleared() override {}
  void SetStatus(const std::string&) override {}
  void ShowStartError(const std::string&) override {}
  void Beep(int, int) override {}
  bool Confirm(const std::string&) override { return false; }
  void ShowTransferProgress(const TTransferProgress& p) override { shown.push_back(p); }
  void HideTransferProgress() override { ++hidden; }

  const TTransferProgress& Last() const { return shown.back(); }
  std::vector<TTransferProgress> shown;
  int hidden = 0;
};

struct TMeterRun {
  TRecordingUi ui;
  TTransferMeter meter{ui};
  TTransferMeter::Clock::time_point start = TTransferMeter::Clock::now();

  // A progress event `after` the first one, the window wanted.
  const TTransferProgress& At(std::chrono::milliseconds after, std::int64_t bytes,
                              std::int64_t total = 10000, std::int64_t offset = 0,
                              const std::string& file = "report.csv") {
    meter.Progress(file, bytes, offset, total, true, start + after);
    return ui.Last();
  }
};

void ExpectTexts(const TTransferProgress& p, const char* transferred, const char* rate,
                 const char* left, const char* elapsed, const char* step) {
  EXPECT_EQ(p.Transferred, transferred) << step;
  EXPECT_EQ(p.Rate, rate) << step;
  EXPECT_EQ(p.Left, left) << step;
  EXPECT_EQ(p.Elapsed, elapsed) << step;
}

}  // namespace

TEST(TransferMeterTexts, RateInDecimalThousands) {
  const struct {
    long long rate;
    const char* text;
  } cases[] = {
      {0, "0 bytes/sec"},           {999, "999 bytes/sec"},         {1000, "1000 bytes/sec"},
      {1001, "1.00 KB/sec"},        {1500, "1.50 KB/sec"},          {1000000, "1000.00 KB/sec"},
      {1000001, "1.00 MB/sec"},     {2250000, "2.25 MB/sec"},       {5000000000LL, "5000.00 MB/sec"},
  };
  for (const auto& c : cases) EXPECT_EQ(RateText(c.rate), c.text) << c.rate;
}

TEST(TransferMeterTexts, DurationsUpToAMinuteInSecondsThenMinutes) {
  const struct {
    long long seconds;
    const char* text;
  } cases[] = {
      {0, "0 sec"}, {59, "59 sec"}, {60, "60 sec"}, {61, "1 min 1 sec"}, {125, "2 min 5 sec"},
      {3600, "60 min 0 sec"},
  };
  for (const auto& c : cases) EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

TEST(TransferMeter, OpensWithItsFirstTextsAndRefreshesEveryTwoSeconds) {
  TMeterRun run;
  const TTransferProgress& first = run.At(0ms, 0);
  EXPECT_EQ(first.File, "report.csv");
  // The first event is also the first refresh, with nothing to divide by yet.
  ExpectTexts(first, "0", "<unknown>", "<unknown>", "0 sec", "opened");
  EXPECT_TRUE(run.meter.Shown());

  // The byte count follows every event; rate, time left and elapsed only every two seconds.
  ExpectTexts(run.At(1500ms, 1500), "1500", "<unknown>", "<unknown>", "0 sec", "1.5 s");
  ExpectTexts(run.At(2000ms, 4000), "4000", "2.00 KB/sec", "3 sec", "2 sec", "2 s");
  ExpectTexts(run.At(3900ms, 8000), "8000", "2.00 KB/sec", "3 sec", "2 sec", "3.9 s");
  ExpectTexts(run.At(4000ms, 9000), "9000", "2.25 KB/sec", "0 sec", "4 sec", "4 s");
  EXPECT_EQ(run.ui.Last().Bytes, 9000);
  EXPECT_EQ(run.ui.Last().Total, 10000);
  EXPECT_EQ(run.ui.shown.size(), 5u);
  EXPECT_EQ(run.ui.hidden, 0);
}

TEST(TransferMeter, LongTransfersShowMinutes) {
  TMeterRun run;
  run.At(0ms, 0, 1000000);
  ExpectTexts(run.At(61s, 61000, 1000000), "61000", "1000 bytes/sec", "15 min 39 sec", "1 min 1 sec",
              "61 s");
}

TEST(TransferMeter, AResumedPartCountsAsTransferredButNotForTheRate) {
  TMeterRun run;
  run.At(0ms, 0, 10000, 6000);
  EXPECT_EQ(run.ui.Last().Transferred, "6000");
  EXPECT_EQ(run.ui.Last().Bytes, 6000);
  // 2000 bytes moved in 2 s: 1000 bytes/sec, and 2000 bytes still to come.
  ExpectTexts(run.At(2s, 2000, 10000, 6000), "8000", "1000 bytes/sec", "2 sec", "2 sec", "resumed");
  EXPECT_EQ(run.ui.Last().Bytes, 8000);
}

TEST(TransferMeter, NoRateOrTimeLeftWithoutASizeOrWithoutProgress) {
  {
    TMeterRun run;  // the server did not say how big the file is
    run.At(0ms, 0, 0);
    ExpectTexts(run.At(2s, 4000, 0), "4000", "<unknown>", "<unknown>", "2 sec", "size unknown");
  }
  {
    TMeterRun run;  // a rate of 0 whole bytes per second leaves the time left unknown
    run.At(0ms, 0);
    ExpectTexts(run.At(2s, 1), "1", "0 bytes/sec", "<unknown>", "2 sec", "stalled");
  }
  {
    TMeterRun run;  // more bytes than announced (line ends converted): nothing left, never less
    run.At(0ms, 0);
    EXPECT_EQ(run.At(2s, 12000).Left, "0 sec");
  }
}

TEST(TransferMeter, ShowsTheWindowOnlyWhenWantedAndForANamedFile) {
  TMeterRun run;
  run.meter.Progress("report.csv", 100, 0, 1000, false, run.start);
  run.meter.Progress("", 100, 0, 1000, true, run.start);
  EXPECT_TRUE(run.ui.shown.empty());
  EXPECT_FALSE(run.meter.Shown());
  run.meter.Hide();  // nothing shown, nothing to hide
  EXPECT_EQ(run.ui.hidden, 0);
  EXPECT_EQ(run.meter.AverageRate(run.start + 1s), 0);

  run.At(0ms, 0);
  run.meter.Hide();
  run.meter.Hide();
  EXPECT_EQ(run.ui.hidden, 1);
  EXPECT_FALSE(run.meter.Shown());
}

TEST(TransferMeter, TheNextTransferStartsItsFiguresAfresh) {
  const struct {
    const char* name;
    bool hidden;       // the size of the next file was announced (the window went)
    const char* file;  // the next transfer's file
  } cases[] = {
      {"hidden by the next size", true, "report.csv"},
      {"another file, no size announced", false, "summary.csv"},
      {"the same file again, no size announced", false, "report.csv"},
  };
  for (const auto& c : cases) {
    TMeterRun run;
    run.At(0ms, 0);
    run.At(4s, 8000);
    if (c.hidden) run.meter.Hide();
    // Ten seconds later the next transfer has moved its first 100 bytes.
    const TTransferProgress& next = run.At(10s, 100, 5000, 0, c.file);
    EXPECT_EQ(next.File, c.file) << c.name;
    ExpectTexts(next, "100", "<unknown>", "<unknown>", "0 sec", c.name);
    ExpectTexts(run.At(12s, 2100, 5000, 0, c.file), "2100", "1.05 KB/sec", "2 sec", "2 sec", c.name);
  }
}

TEST(TransferMeter, AverageRateWithMillisecondPrecision) {
  TMeterRun run;
  run.At(0ms, 0);
  EXPECT_EQ(run.meter.AverageRate(run.start), 0);  // no time has passed
  run.At(1500ms, 1500);
  EXPECT_EQ(run.meter.AverageRate(run.start + 1500ms), 1000);
  EXPECT_EQ(run.meter.AverageRate(run.start + 999ms), 1502);  // rounded
}
