// The server's features: FEAT read at the login, the machine listings (MLSD lines and MLST
// facts), the EPSV/EPRT texts, and against the scripted fake server the exact commands the
// engine sends when a feature is announced, and its silent way back when the server then
// refuses the command anyway.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/ftp.h"
#include "engine/ftp_features.h"
#include "engine/mlsx_facts.h"
#include "engine/port_text.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFakeFtp;
using TLines = std::vector<std::string>;

namespace {

// Times in these tests are compared in UTC, whatever the machine's zone.
class TUtcZone {
 public:
  // Saves any TZ value before replacing it with UTC; tzset makes the C library's local-time calls
  // see the new zone at once, not only on their next read of the environment.
  TUtcZone() {
    if (const char* tz = std::getenv("TZ")) old_ = tz;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Puts TZ back as it was: restored if it had a value, removed if it had none. The second tzset
  // makes later tests see the restored zone.
  ~TUtcZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Left empty when TZ was unset, so the destructor can tell unset apart from set to an empty
  // value.
  std::optional<std::string> old_;
};

// Names in list order, so comparing against a TLines also checks the order the engine kept.
TLines Names(const TMFtpFileInfoList& list) {
  TLines names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Item(i).FileName);
  return names;
}

// The login of LoginScript with FEAT answered by `feat` (script lines).
std::string FeatLogin(const std::string& feat, bool utf8 = false) {
  // The exact login exchange: USER, PASS, SYST, FEAT, then OPTS UTF8 ON only when utf8 is true,
  // then two REST 0 and PWD. That is 7 commands, or 8 with UTF8, and OPTS is then the fifth (index
  // 4). The test below relies on both numbers.
  return "< 220 fake ready\n> USER anna\n< 331 Password\n> PASS secret\n< 230 In\n"
         "> SYST\n< 215 UNIX Type: L8\n> FEAT\n" + feat +
         (utf8 ? "> OPTS UTF8 ON\n< 200 Always in UTF8 mode\n" : "") +
         "> REST 0\n< 350 Restarting at 0\n> REST 0\n< 350 Restarting at 0\n"
         "> PWD\n< 257 \"/home/anna\" is the current directory\n";
}

// A FEAT reply announcing MLST, EPSV, EPRT, UTF8, MFMT and SIZE. Each feature line starts with an
// escaped first character, so the line reaches the engine blank-led, which ReadsTheFeatReply shows
// is what makes it a feature.
const std::string kAllFeatures =
    "< 211-Features:\n< \\x20MLST type*;size*;modify*;unix.mode;\n< \\x20EPSV\n< \\x20EPRT\n"
    "< \\x20UTF8\n< \\x20MFMT\n< \\x20SIZE\n< 211 End\n";

}  // namespace

TEST(FtpFeatures, ReadsTheFeatReply) {
  struct TCase {
    const char* name;
    TLines lines;
    // The expected value of each flag ParseFeatures sets, and the HASH algorithm list kept as
    // sent.
    bool mlsd, epsv, eprt, utf8, mfmt, hash, xsha256, xmd5, xcrc;
    std::string hashAlgorithms;
  };
  // Worked expectations: MLST or MLSD alone sets Mlsd. Names match in any case. HASH counts only
  // with an algorithm list, and that list is kept verbatim. XSHA256, XMD5 and XCRC each set only
  // their own flag.
  const std::vector<TCase> cases = {
      {"proftpd-like", {"211-Features:", " MLST modify*;perm*;size*;type*;", " EPRT", " EPSV",
                        " UTF8", " MFMT", " HASH SHA-1;SHA-256*;MD5;CRC32", " XCRC", " XMD5"},
       true, true, true, true, true, true, false, true, true, "SHA-1;SHA-256*;MD5;CRC32"},
      {"names in any case", {"211-Extensions supported:", " mlst size*;", " epsv", " xsha256"},
       true, true, false, false, false, false, true, false, false, ""},
      {"MLSD alone", {"211-x", " MLSD"}, true, false, false, false, false, false, false, false,
       false, ""},
      {"HASH without algorithms is no HASH", {"211-x", " HASH"}, false, false, false, false,
       false, false, false, false, false, ""},
      // Only lines that start with a blank are features: the first line is the reply's own.
      {"the reply's own lines", {"211-MLST EPSV UTF8", "MLST"}, false, false, false, false,
       false, false, false, false, false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TFtpFeatures f = ParseFeatures(c.lines);
    // Any reply handed to ParseFeatures marks the features as answered, even when it names none.
    EXPECT_TRUE(f.Answered);
    EXPECT_EQ(f.Mlsd, c.mlsd);
    EXPECT_EQ(f.Epsv, c.epsv);
    EXPECT_EQ(f.Eprt, c.eprt);
    EXPECT_EQ(f.Utf8, c.utf8);
    EXPECT_EQ(f.Mfmt, c.mfmt);
    EXPECT_EQ(f.Hash, c.hash);
    EXPECT_EQ(f.XSha256, c.xsha256);
    EXPECT_EQ(f.XMd5, c.xmd5);
    EXPECT_EQ(f.XCrc, c.xcrc);
    EXPECT_EQ(f.HashAlgorithms, c.hashAlgorithms);
  }
}

TEST(FtpFeatures, ReadsMachineListingLines) {
  struct TCase {
    const char* line;
    bool ok;
    std::string name, type;
    std::optional<std::uint64_t> size;
    std::optional<long long> modify;
  };
  // UTC example: 20240102030405 gives 1704164645 (1704067200 for 2024-01-01, plus 86400 + 10800 +
  // 240 + 5). Fractional seconds are dropped. The type value is lowercased whole. A bad value
  // (month 13, size=x, over 64 bits) empties only that fact and keeps the line. A line with no
  // name after the blank fails.
  const std::vector<TCase> cases = {
      {"type=file;size=1234;modify=20240102030405; a.txt", true, "a.txt", "file", 1234,
       1704164645},
      {"Type=DIR;Modify=19700101000001.123; sub dir", true, "sub dir", "dir", std::nullopt, 1},
      // Everything after the first blank is the name, blanks and ';' included.
      {"size=5000000000;type=file; name; with=facts ", true, "name; with=facts ", "file",
       5000000000ULL, std::nullopt},
      {"type=file;modify=20241301000000;size=x; bad facts", true, "bad facts", "file",
       std::nullopt, std::nullopt},
      {"type=OS.unix=slink:/etc;size=9; link", true, "link", "os.unix=slink:/etc", 9,
       std::nullopt},
      {"type=file;size=99999999999999999999; too big", true, "too big", "file", std::nullopt,
       std::nullopt},
      {" only a name", true, "only a name", "", std::nullopt, std::nullopt},
      {"type=file;size=1;", false, "", "", std::nullopt, std::nullopt},
      {"type=file;size=1; ", false, "", "", std::nullopt, std::nullopt},
      {"", false, "", "", std::nullopt, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    TMlsxFacts facts;
    ASSERT_EQ(ParseMlsxLine(c.line, facts), c.ok);
    // A failed line skips the field checks, since facts may then be partly filled.
    if (!c.ok) continue;
    EXPECT_EQ(facts.Name, c.name);
    EXPECT_EQ(facts.Type, c.type);
    EXPECT_EQ(facts.Size, c.size);
    EXPECT_EQ(facts.ModifyUtc, c.modify);
  }
  // The reverse direction: UTC seconds back to the 14-digit MLSx form, so 0 is the epoch's first
  // second.
  EXPECT_EQ(MlsxTimeText(1704164645), "20240102030405");
  EXPECT_EQ(MlsxTimeText(0), "19700101000000");
}

TEST(FtpFeatures, ReadsAndWritesTheExtendedPortTexts) {
  struct TCase {
    const char* reply;
    bool ok;
    std::uint16_t port;
  };
  // EPSV cases: any delimiter character is accepted, '!' as well as '|'. The port must be digits
  // in 1..65535. The protocol and address fields must be empty. The parentheses are required. An
  // empty port fails.
  const std::vector<TCase> cases = {
      {"229 Entering Extended Passive Mode (|||50123|)", true, 50123},
      {"229 ok (!!!21!)", true, 21},
      {"229 ok (|||0|)", false, 0},
      {"229 ok (|||65536|)", false, 0},
      {"229 ok (|1|127.0.0.1|5000|)", false, 0},
      {"229 ok (|||12a|)", false, 0},
      {"229 ok |||5000|", false, 0},
      {"229 ok (||||)", false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.reply);
    std::uint16_t port = 0;
    EXPECT_EQ(EpsvPort(c.reply, port), c.ok);
    if (c.ok) {
      EXPECT_EQ(port, c.port);
    }
  }
  // The protocol field is 1 for an IPv4 address and 2 for an IPv6 one, as in RFC 2428.
  EXPECT_EQ(EprtArgument("127.0.0.1", 5000), "|1|127.0.0.1|5000|");
  EXPECT_EQ(EprtArgument("::1", 65535), "|2|::1|65535|");
}

// Each row: what FEAT announced, the mode, the script after the login and the exact commands
// the engine sent for two listings.
TEST(FtpFeatures, UsesWhatIsAnnouncedAndFallsBackSilently) {
  // With the zone fixed at UTC, the local date text the engine shows for an MLSD time equals the
  // UTC fact text checked below.
  const TUtcZone utc;
  // The cdir and pdir entries must not appear among the files or directories, as Names checks
  // below. The name big;one.bin tests that ';' inside a name survives, and unix.mode 0640 must
  // become -rw-r----- in Attributes.
  const std::string mlsdLines =
      "< 150 Here\ndata line type=cdir;modify=20240101000000; .\n"
      "data line type=pdir;modify=20240101000000; ..\n"
      "data line type=file;size=5000000000;modify=20240102030405;unix.mode=0640; big;one.bin\n"
      "data line type=dir;modify=20230101000000; sub dir\n"
      "data close\n< 226 Done\n";
  // The same two entries as a Unix LIST: 12 bytes and a date without a time, so a file from here
  // is not exact.
  const std::string listLines =
      "< 150 Here\ndata line -rw-r--r-- 1 u g 12 Jan 01 2020 big;one.bin\n"
      "data line drwxr-xr-x 2 u g 4096 Jan 01 2020 sub dir\ndata close\n< 226 Done\n";
  struct TCase {
    const char* name;
    std::string feat;
    bool utf8, passive;
    std::string script;
    TLines commands;  // after the login's
    bool exact;       // the second listing came from MLSD
  };
  // TYPE appears once per case, so the second listing does not resend it. In the refusal cases the
  // second listing goes straight to PASV, PORT or LIST, which shows each refusal is remembered for
  // the session. With FEAT refused, nothing extended is tried.
  const std::vector<TCase> cases = {
      {"MLSD over EPSV, twice", kAllFeatures, true, true,
       "> TYPE A\n< 200 A\n> EPSV\nepsv\n> MLSD\n" + mlsdLines + "> EPSV\nepsv\n> MLSD\n" +
           mlsdLines,
       {"TYPE", "EPSV", "MLSD", "EPSV", "MLSD"}, true},
      {"EPSV and MLSD refused: PASV and LIST, then only those", kAllFeatures, true, true,
       "> TYPE A\n< 200 A\n> EPSV\n< 500 no\n> PASV\npasv\n> MLSD\n< 550 no\n"
       "> PASV\npasv\n> LIST\n" + listLines + "> PASV\npasv\n> LIST\n" + listLines,
       {"TYPE", "EPSV", "PASV", "MLSD", "PASV", "LIST", "PASV", "LIST"}, false},
      {"EPRT refused: PORT", kAllFeatures, true, false,
       "> TYPE A\n< 200 A\n> EPRT |1|127.0.0.1|*|\n< 502 no\n> PORT *\n< 200 ok\n> MLSD\n" +
           mlsdLines + "> PORT *\n< 200 ok\n> MLSD\n" + mlsdLines,
       {"TYPE", "EPRT", "PORT", "MLSD", "PORT", "MLSD"}, true},
      {"FEAT refused: the classic commands", "< 500 FEAT not understood\n", false, true,
       "> TYPE A\n< 200 A\n> PASV\npasv\n> LIST\n" + listLines + "> PASV\npasv\n> LIST\n" +
           listLines,
       {"TYPE", "PASV", "LIST", "PASV", "LIST"}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeFtp server(FeatLogin(c.feat, c.utf8) + c.script);
    ASSERT_TRUE(server.Started()) << server.Error();
    TEngine e(server.Port());
    ASSERT_TRUE(e.Login()) << e.log.Text() << server.Log();
    e.ftp.SetAsynchronous(false);
    e.ftp.Passive = c.passive;
    // Two listings per case: the first meets any refusal, the second shows whether the fallback
    // stuck. Files and Directories hold the second listing's result.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(e.ftp.List().Ok) << e.log.Text() << server.Log();
    // Fallbacks are silent: a refused EPSV, EPRT or MLSD must raise no error event.
    EXPECT_TRUE(e.log.Errors().empty()) << e.log.Text();
    EXPECT_EQ(Names(e.ftp.Files), TLines{"big;one.bin"});
    EXPECT_EQ(Names(e.ftp.Directories), TLines{"sub dir"});
    const MFtpFileInfo& file = e.ftp.Files.Item(0);
    EXPECT_EQ(file.ExactTime, c.exact);
    if (c.exact) {
      EXPECT_EQ(file.Size, "5000000000");
      EXPECT_EQ(file.DateTime, "2024-01-02 03:04:05");
      EXPECT_EQ(file.Attributes, "-rw-r-----");
      // The directory's modify time at midnight is expected as the date alone.
      EXPECT_EQ(e.ftp.Directories.Item(0).DateTime, "2023-01-01");
    }
    e.Quit();
    ASSERT_TRUE(server.WaitDone());
    TLines commands = server.Commands();
    // Skips the login's commands, 7 or 8 as FeatLogin builds them, so that only the listing
    // commands and the QUIT remain.
    const size_t login = 7 + (c.utf8 ? 1 : 0);
    ASSERT_GT(commands.size(), login);
    if (c.utf8) {
      EXPECT_EQ(commands[4], "OPTS UTF8 ON");
    }
    commands.erase(commands.begin(), commands.begin() + static_cast<long>(login));
    // Only the verb of each command is compared, since the PORT, EPRT and EPSV arguments carry
    // ports chosen at run time.
    for (std::string& command : commands) command = command.substr(0, command.find(' '));
    TLines expected = c.commands;
    expected.push_back("QUIT");
    EXPECT_EQ(commands, expected);
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}
