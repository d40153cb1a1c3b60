// corvane-listing [--type NAME] [--today YYYY-MM-DD] | --help | --version
// Reads listing lines on standard input (CR LF, LF or CR ends) and prints one line for each:
// "no" when the line is not an entry, else "ok" and six tab-separated fields: name, 1 or 0
// for a directory, size (digits only), date text, attributes, link target. Tab, CR, LF and
// backslash inside a field are written as \t, \r, \n and \\.
// NAME is a server type without its "ftpst" prefix (UNIX, MSFTP, VmsMultinet, ...). Without
// it the lines are read as a client reads them before it knows the family (AutoDetect):
// every form the parser knows that does not need a family's own layout. --today fixes the
// date the listing is read at (default: now).
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/file_info.h"
#include "engine/listing_parser.h"
#include "engine/tools/entry_line.h"
#include "support/date_time.h"

namespace {

constexpr const char* kUsageLine = "usage: corvane-listing [--type NAME] [--today YYYY-MM-DD]\n";

int Usage(const char* message) {
  std::fprintf(stderr, "corvane-listing: %s\n%s", message, kUsageLine);
  return 2;
}

int Help() {
  std::fputs(kUsageLine, stdout);
  std::fputs(
      "Reads directory-listing lines on standard input and prints one line for each: \"no\"\n"
      "when the line is not an entry, else \"ok\" and six tab-separated fields: name, 1 or 0\n"
      "for a folder, size, date, attributes, link target.\n"
      "  --type NAME         the server type (UNIX, MSFTP, VmsMultinet, ...; default AutoDetect)\n"
      "  --today YYYY-MM-DD  the day the listing is read at (default: today)\n"
      "  --help, --version   this text, the version\n",
      stdout);
  return 0;
}

bool ReadToday(std::string_view text, support::TDateTime& now) {
  support::TDateTime day;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  try {
    day.Year = std::stoi(std::string(text.substr(0, 4)));
    day.Month = std::stoi(std::string(text.substr(5, 2)));
    day.Day = std::stoi(std::string(text.substr(8, 2)));
  } catch (...) {
    return false;
  }
  if (!support::IsValidDate(day.Year, day.Month, day.Day)) return false;
  now = day;
  now.Hour = now.Minute = now.Second = now.Millisecond = 0;
  return true;
}

void PrintLine(engine::TListingParser& parser, std::string_view line, std::string& out) {
  engine::TParsedEntry entry;
  if (!parser.ParseListingLine(line, entry)) {
    out.append("no\n");
    return;
  }
  const std::string size = engine::DigitsOnly(entry.Size);
  engine_tools::AppendEntryLine(out, {.Name = entry.Name,
                                      .IsDir = entry.IsDir,
                                      .Size = size,
                                      .DateTime = entry.DateTime,
                                      .Attributes = entry.Attributes,
                                      .LinkTarget = entry.LinkTarget});
}

}  // namespace

int main(int argc, char** argv) {
  engine::TMFtpServerType type = engine::TMFtpServerType::ftpstAutoDetect;
  support::TDateTime now = support::NowLocal();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return Help();
    if (arg == "--version") return std::puts("corvane-listing " CORVANE_VERSION) < 0 ? 1 : 0;
    if ((arg == "--type" || arg == "--today") && i + 1 >= argc) return Usage("missing value");
    if (arg == "--type") {
      const auto found = engine::ServerTypeFromName(argv[++i]);
      if (!found) return Usage("unknown server type");
      type = *found;
    } else if (arg == "--today") {
      if (!ReadToday(argv[++i], now)) return Usage("--today wants YYYY-MM-DD");
    } else {
      return Usage("unknown argument");
    }
  }

  engine::TListingParser parser(type, now);
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::string out;
  std::string_view rest = input;
  while (!rest.empty()) {
    const size_t end = rest.find_first_of("\r\n");
    PrintLine(parser, rest.substr(0, end), out);
    if (end == std::string_view::npos) break;
    const size_t next =
        end + (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n' ? 2 : 1);
    rest.remove_prefix(next);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
