// The oltavo program's command line, run as a user or a packaging script would: without a
// display, no shell, the home folder in a temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

using testing_support::BuiltProgram;
using testing_support::RunProgram;
using testing_support::TProgramResult;
using testing_support::TTempDir;

namespace {

// Puts the built oltavo program in front of the arguments and runs it with the temporary folder
// handed to RunProgram; the cases give script names relative to that folder.
TProgramResult RunOltavo(const TTempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), BuiltProgram("oltavo"));
  return RunProgram(args, dir.Str());
}

}  // namespace

// A rfind(text, 0) result of 0 means the output starts with that text, not merely contains it.
TEST(OltavoCommandLine, VersionAndHelpNeedNoDisplay) {
  TTempDir dir;
  const TProgramResult r = RunOltavo(dir, {"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("oltavo ", 0), 0u) << r.out;
  const TProgramResult help = RunOltavo(dir, {"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_EQ(help.out.rfind("usage: oltavo", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--check FILE..."), std::string::npos);
  // The help text goes to standard output only, so standard error must stay empty.
  EXPECT_EQ(help.err, "");
}

// Each case checks a set of files: the exit code, every line on standard output, and a piece
// of standard error. Files are named by the case; "dir/" is a folder.
TEST(OltavoCommandLine, CheckReportsTheFirstFindingOfEachFile) {
  struct File {
    std::string name, bytes;
  };
  struct Case {
    const char* name;
    std::vector<File> files;
    std::vector<std::string> args;  // file names as given; "missing.ftp" does not exist
    int exitCode;
    // The whole of standard output is compared; errPart only has to appear in standard error, and
    // an empty errPart requires standard error to be empty.
    std::string out;
    std::string errPart;
  } const cases[] = {
      {"clean script, CR LF",
       {{"a.ftp", "; nightly\r\nHost = ftp.example.com\r\nDialEntry=\"\"\r\n:Again\r\nCONNECT\r\nGOTO Again\r\n"}},
       {"a.ftp"}, 0, "", ""},
      {"finding on the third line, LF",
       {{"a.ftp", "HOST=x\nCONNECT\n  XYZ 1  \nALSO WRONG\n"}},
       {"a.ftp"}, 1, "a.ftp:3: unknown statement: XYZ 1\n", ""},
      {"CR line ends, no final line end",
       {{"a.ftp", "CONNECT\rGOTO"}},
       {"a.ftp"}, 1, "a.ftp:2: unknown statement: GOTO\n", ""},
      {"dial entry without a phone book",
       {{"a.ftp", "DialEntry=\"My ISP\"\r\nDIAL\r\n"}},
       {"a.ftp"}, 1, "a.ftp:1: Dial entry not found!\n", ""},
      {"each file reported, clean ones silent",
       {{"a.ftp", "XYZ\n"}, {"b.ftp", "CONNECT\n"}, {"c.ftp", "GET x\nIFFY\n"}},
       {"a.ftp", "b.ftp", "c.ftp"}, 1, "a.ftp:1: unknown statement: XYZ\nc.ftp:2: unknown statement: IFFY\n", ""},
      {"empty file", {{"a.ftp", ""}}, {"a.ftp"}, 0, "", ""},
      {"byte order mark before the first statement", {{"a.ftp", "\xEF\xBB\xBFHOST=x\nCONNECT\n"}}, {"a.ftp"}, 0, "", ""},
      {"Latin-1 line reported in UTF-8", {{"a.ftp", "CONNECT\n\xE9t\xE9 x\n"}},
       {"a.ftp"}, 1, "a.ftp:2: unknown statement: \xC3\xA9t\xC3\xA9 x\n", ""},
      {"unreadable file, the others still checked",
       {{"b.ftp", "XYZ\n"}},
       {"missing.ftp", "b.ftp"}, 2, "b.ftp:1: unknown statement: XYZ\n", "missing.ftp"},
      {"folder instead of a file", {{"dir/x.ftp", "CONNECT\n"}}, {"dir"}, 2, "", "dir"},
      {"no file named", {}, {}, 2, "", "usage: oltavo"},
  };
  // Every case gets a fresh temporary folder, so files written for one case cannot be seen by the
  // next.
  for (const Case& c : cases) {
    TTempDir dir;
    // Writing "dir/x.ftp" also creates the folder that the folder case then names as "dir".
    for (const File& f : c.files) dir.WriteFile(f.name, f.bytes);
    std::vector<std::string> args = {"--check"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TProgramResult r = RunOltavo(dir, args);
    // An unreadable file outranks a finding: the "missing.ftp" case expects 2 even though b.ftp
    // still reports its finding on standard output.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.out << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
    if (c.errPart.empty()) EXPECT_EQ(r.err, "") << c.name;
    else EXPECT_NE(r.err.find(c.errPart), std::string::npos) << c.name << ": " << r.err;
  }
}

TEST(OltavoCommandLine, CheckFindsDialEntriesInTheHomeFoldersPhoneBook) {
  TTempDir dir;
  dir.WriteFile("home/PhoneBook.ini", "[My ISP]\nUp=true\nDown=true\n");
  dir.WriteFile("a.ftp", "DialEntry=\"My ISP\"\nDIAL\nDialEntry = Other\n");
  const TProgramResult r = RunOltavo(dir, {"--check", "a.ftp"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "a.ftp:3: Dial entry not found!\n");
}

TEST(OltavoCommandLine, UnknownOptionsPrintTheUsage) {
  TTempDir dir;
  // A bare "--" is refused like a misspelt option: exit code 2, nothing on standard output.
  for (const char* option : {"--hlep", "--chek", "--"}) {
    const TProgramResult r = RunOltavo(dir, {option, "a.ftp"});
    EXPECT_EQ(r.exitCode, 2) << option;
    EXPECT_EQ(r.out, "") << option;
    EXPECT_NE(r.err.find("usage: oltavo"), std::string::npos) << option << ": " << r.err;
  }
}
