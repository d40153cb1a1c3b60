// corvane-listing as users run it: listing lines on standard input, one result line each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/run_program.h"

namespace {

// Takes the arguments by value so the built program's path can be put in front as the first
// argument without touching the caller's list.
testing_support::TProgramResult RunTool(std::vector<std::string> args, const std::string& input) {
  args.insert(args.begin(), testing_support::BuiltProgram("corvane-listing"));
  return testing_support::RunProgram(args, "/", input);
}

}  // namespace

TEST(ListingTool, EveryLineEndAndEveryField) {
  // A fixed --today of 2025-06-15 lets dates without a year resolve to 2025. The input mixes \r\n,
  // \n and a bare \r as line ends, and the last line has no end at all, yet each still gives one
  // result line.
  const auto run = RunTool(
      {"--today", "2025-06-15"},
      "-rw-r--r--    1 1001     1001         2048 Jun 11 14:00 file two.bin\r\n"
      "total 8\n"
      "03-12-99  02:05PM                 1,234 a.txt\r"
      "lrwxrwxrwx   1 root root 11 Mar 12 14:05 latest -> latest.tar.gz\n"
      "\n"
      "-rw-r--r-- 1 a b - Jan  1  2020 tab\there\\x");
  EXPECT_EQ(run.exitCode, 0);
  // Each result is "ok" and tab-separated fields (name, a 0, size, date, attributes, link part) or
  // a bare "no". "total 8" and the empty line give "no". The size "-" leaves the size field empty.
  // The tab and backslash in the last name come out escaped as \t and \\.
  EXPECT_EQ(run.out,
            "ok\tfile two.bin\t0\t2048\t2025-06-11 14:00:00\t-rw-r--r--\t\n"
            "no\n"
            "ok\ta.txt\t0\t1234\t1999-03-12 14:05:00\t-\t\n"
            "ok\tlatest\t0\t11\t2025-03-12 14:05:00\tlrwxrwxrwx\t-> latest.tar.gz\n"
            "no\n"
            "ok\ttab\\there\\\\x\t0\t\t2020-01-01\t-rw-r--r--\t\n");
}

TEST(ListingTool, ServerTypeByName) {
  // A type given by name makes the first line, a VMS name alone, read as "no". The next line then
  // carries that name with its size and date, and the attribute field stays empty.
  const auto run = RunTool({"--type", "VmsMultinet", "--today", "2025-06-15"},
                           "LONG_NAME.TXT;1\r\n   12  12-MAR-1999 14:05:03  [USER]\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "no\nok\tLONG_NAME.TXT;1\t0\t12\t1999-03-12 14:05:03\t\t\n");
}

// With no --type the tool still reads DOS, comma-dated Unix and VMS lines, while the line whose
// date has bytes beyond ASCII is refused with "no".
TEST(ListingTool, WithoutTypeEveryCommonForm) {
  const auto run = RunTool({"--today", "2025-06-15"},
                           "2002-09-02  19:06                9,730 dos file\n"
                           "-rw-r--r--   1 group domain user 531 Oct 08, 2002 09:47 domain\n"
                           "NOTES.TXT;2    2/8    15-JAN-2000 10:00 [USER] (RWED,RWED,RE,)\n"
                           "-rw-r--r--   1 root  other  531 4\x8c\x8e 18\x93\xfa unknown\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "ok\tdos file\t0\t9730\t2002-09-02 19:06:00\t-\t\n"
            "ok\tdomain\t0\t531\t2002-10-08 09:47:00\t-rw-r--r--\t\n"
            "ok\tNOTES.TXT;2\t0\t2\t2000-01-15 10:00:00\t\t\n"
            "no\n");
}

TEST(ListingTool, BadArguments) {
  // An unknown type, --type without a value, a date not in year-month-day form and an unknown
  // option each end with exit code 2.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--type", "Mac"}, {"--type"}, {"--today", "15.06.2025"}, {"-x"}}) {
    const auto run = RunTool(args, "total 0\n");
    EXPECT_EQ(run.exitCode, 2);
    // Nothing at all is written, so not even the "total 0" input gets its "no" line.
    EXPECT_EQ(run.out, "");
  }
}

TEST(ListingTool, HelpAndVersionInsteadOfReading) {
  // --help and --version answer on their own and exit 0 without reading the input lines.
  const auto help = RunTool({"--help"}, "total 0\n");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: corvane-listing", 0), 0u) << help.out;
  EXPECT_EQ(help.out.find("\nno\n"), std::string::npos);  // the input was not read
  const auto version = RunTool({"--version"}, "total 0\n");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("corvane-listing ", 0), 0u) << version.out;
}
