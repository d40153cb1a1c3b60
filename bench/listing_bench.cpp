// Parses a generated Unix listing of 1,000,000 lines into entry lists and prints how many
// lines per second one core reads. Usage: listing_bench [lines]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/listing_parser.h"

namespace {

// Builds the whole listing in memory before either timing starts, so generation cost is not
// measured. Lines cycle by i % 8: one directory line with a year instead of a time, one symlink
// line with an arrow target, and six regular-file lines whose names contain spaces.
std::vector<std::string> MakeListing(size_t count) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::vector<std::string> lines;
  lines.reserve(count);
  char buffer[256];
  for (size_t i = 0; i < count; ++i) {
    const char* month = kMonths[i % 12];
    // Days run 1..28, valid in every month; i = 30 gives day 3 and month "Jul" (30 % 12 = 6).
    const int day = static_cast<int>(i % 28) + 1;
    switch (i % 8) {
      case 0:
        // The year column is "20" plus i % 25 in two digits, so years 2000 to 2024; i = 8 gives
        // 2008.
        std::snprintf(buffer, sizeof buffer,
                      "drwxr-xr-x    2 1001     1001         4096 %s %2d  20%02d dir %zu", month,
                      day, static_cast<int>(i % 25), i);
        break;
      case 1:
        std::snprintf(buffer, sizeof buffer,
                      "lrwxrwxrwx    1 root     root           11 %s %2d %02d:%02d link%zu -> "
                      "target%zu.tar.gz",
                      month, day, static_cast<int>(i % 24), static_cast<int>(i % 60), i, i);
        break;
      default:
        std::snprintf(
            buffer, sizeof buffer,
            "-rw-r--r--    1 ftptest  ftptest  %11zu %s %02d %02d:%02d file number %zu.bin",
            i * 7919, month, day, static_cast<int>(i % 24), static_cast<int>(i % 60), i);
        break;
    }
    lines.emplace_back(buffer);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  // An argument strtoull cannot read gives 0 lines.
  const size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const std::vector<std::string> lines = MakeListing(count);
  // A fixed date is passed instead of the current time, so every run parses against the same date.
  engine::TListingParser parser(engine::TMFtpServerType::ftpstUNIX,
                                support::TDateTime{2025, 6, 15, 12, 0, 0, 0});
  // One entry object is reused for every line in both loops.
  engine::TParsedEntry entry;

  // The parser alone, then the parser filling the engine's entry lists.
  size_t entries = 0;
  auto start = std::chrono::steady_clock::now();
  for (const auto& line : lines) entries += parser.ParseListingLine(line, entry) ? 1 : 0;
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("parse:            %zu lines, %zu entries in %.3f s: %.0f lines/s\n", lines.size(),
              entries, elapsed.count(), static_cast<double>(lines.size()) / elapsed.count());

  engine::TMFtpFileInfoList files, dirs;
  start = std::chrono::steady_clock::now();
  // This pass repeats the parsing, so its rate covers parsing plus AddListingEntry; comparing the
  // two rates shows the cost of filling the lists.
  for (const auto& line : lines)
    if (parser.ParseListingLine(line, entry)) engine::AddListingEntry(entry, files, dirs);
  elapsed = std::chrono::steady_clock::now() - start;
  std::printf("parse into lists: %zu lines, %d files, %d directories in %.3f s: %.0f lines/s\n",
              lines.size(), files.Count(), dirs.Count(), elapsed.count(),
              static_cast<double>(lines.size()) / elapsed.count());
  // Exit status 1 when any line of the first pass was not accepted as an entry.
  return entries == lines.size() ? 0 : 1;
}
