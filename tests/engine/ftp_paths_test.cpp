// Remote path helpers, directories read from replies, the server family tables and the
// engine's error table for socket errors.
#include "engine/ftp_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ftp_codes.h"
#include "engine/socket_errors.h"
#include "engine/ftp_detect.h"

using namespace engine;

// Cases: "" gets "/" from AddSlash either way, so root is never emptied; "/pub//" loses only one
// trailing slash; AddSlash counts only '/', so "a\\" still gains one; StripSlashes trims both
// kinds from both ends, so "//\\\\x\\/" becomes "x".
TEST(FtpPaths, SlashHelpers) {
  struct TCase {
    std::string path;
    std::string addSlash, stripSlash, addBackslash, stripped;
  };
  const std::vector<TCase> cases = {
      {"", "/", "/", "\\", ""},
      {"/", "/", "/", "/\\", ""},
      {"/pub", "/pub/", "/pub", "/pub\\", "pub"},
      {"/pub/", "/pub/", "/pub", "/pub/\\", "pub"},
      {"/pub//", "/pub//", "/pub/", "/pub//\\", "pub"},
      {"a\\", "a\\/", "a\\", "a\\", "a"},
      {"//\\\\x\\/", "//\\\\x\\/", "//\\\\x\\", "//\\\\x\\/\\", "x"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AddSlash(c.path, true), c.addSlash);
    EXPECT_EQ(AddSlash(c.path, false), c.stripSlash);
    EXPECT_EQ(AddBackslash(c.path, true), c.addBackslash);
    EXPECT_EQ(StripSlashes(c.path), c.stripped);
  }
  // With false, AddBackslash removes the trailing backslash that the true form left in place.
  EXPECT_EQ(AddBackslash("a\\", false), "a");
  EXPECT_EQ(ToSlashes("a\\b/c\\"), "a/b/c/");
  EXPECT_EQ(ToBackslashes("a\\b/c/"), "a\\b\\c\\");
}

// "/file.txt" keeps "/" as its directory rather than an empty string; a trailing slash gives an
// empty name; backslash also separates parts.
TEST(FtpPaths, DirectoryAndNameParts) {
  struct TCase {
    std::string path, directory, name;
  };
  const std::vector<TCase> cases = {
      {"/pub/file.txt", "/pub", "file.txt"},
      {"/file.txt", "/", "file.txt"},
      {"file.txt", "", "file.txt"},
      {"/pub/dir/", "/pub/dir", ""},
      {"a\\b.txt", "a", "b.txt"},
      {"", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RemotePathOf(c.path), c.directory);
    EXPECT_EQ(RemoteNameOf(c.path), c.name);
  }
}

// The text between the first quote and the next is taken with backslashes turned into slashes; a
// doubled quote ends it, so "a""b" gives "a", and a missing closing quote gives empty.
TEST(FtpPaths, DirectoriesFromReplies) {
  struct TCase {
    std::string reply, quoted;
  };
  const std::vector<TCase> cases = {
      {"257 \"/home/anna\" is current", "/home/anna"},
      {"257 \"C:\\pub\\x\"", "C:/pub/x"},
      {"257 \"\"", ""},
      {"257 \"unterminated", ""},
      {"250 no quote", ""},
      {"257 \"a\"\"b\" doubled", "a"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(QuotedDirectory(c.reply), c.quoted) << c.reply;
  }
  // The drive letter and colon are dropped and the rest is returned in slash form; a bare drive,
  // with or without a leading slash, gives empty.
  EXPECT_EQ(FromDriveForm("/C:/pub"), "/pub");
  EXPECT_EQ(FromDriveForm("C:\\pub\\a"), "/pub/a");
  EXPECT_EQ(FromDriveForm("/C"), "");
  EXPECT_EQ(FromDriveForm("C"), "");
}

TEST(FtpPaths, LineBreaksAreFound) {
  EXPECT_FALSE(HasLineBreak("plain name with blanks"));
  EXPECT_TRUE(HasLineBreak("a\rb"));
  EXPECT_TRUE(HasLineBreak("a\nb"));
  // The string is built with an explicit length so the NUL survives; a NUL counts as a line break
  // as well.
  EXPECT_TRUE(HasLineBreak(std::string("a\0b", 3)));
}

// Matching ignores case and starts at the fifth character. A non-215 reply stays default even if
// it contains a keyword, and "VMS" gives its own type rather than matching the shorter "VM".
TEST(FtpDetect, SystKeywordsInTheirOrder) {
  using enum TMFtpServerType;
  struct TCase {
    std::string reply;
    TMFtpServerType type;
  };
  const std::vector<TCase> cases = {
      {"215 UNIX Type: L8 Version: BSD", ftpstUNIX},
      {"215 unix lower case", ftpstUNIX},
      {"215 MPE/iX HP3000", ftpstHP3000},
      {"215 OS/400 is the remote operating system", ftpstAS400},
      {"215 AS/400", ftpstAS400},
      {"215 OS/2", ftpstOS2},
      {"215 BSD-44", ftpstBSD},
      {"215 SunOS 5", ftpstSunOS},
      {"215 MVS is the operating system", ftpstMVS},
      {"215 Windows_NT", ftpstMSFTP},
      {"215 VMS MultiNet V4.3", ftpstVmsMultinet},
      {"215 VMS", ftpstVmsUcx},
      {"215 VM is the operating system", ftpstVM},
      {"215 VM/VPS", ftpstVMVPS},
      {"215 Plan 9", ftpstDefault},
      {"500 unknown command UNIX", ftpstDefault},
      {"215", ftpstDefault},
      // Only the text from the fifth character counts.
      {"UNIX", ftpstDefault},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(DetectFromSyst(c.reply), c.type) << c.reply;
  }
  // DetectFromReply is case-sensitive, and a greeting it does not recognise leaves
  // ftpstAutoDetect, unlike the default that DetectFromSyst returns.
  EXPECT_EQ(DetectFromReply("220 NetTerm FTP server ready"), ftpstNetTerm);
  EXPECT_EQ(DetectFromReply("220 netterm ftp server ready"), ftpstAutoDetect);
  EXPECT_EQ(DetectFromReply("220 NetManage CHAMELEON FTP Server"), ftpstChameleon);
  EXPECT_EQ(DetectFromReply("220 hello"), ftpstAutoDetect);
}

// Codes 0 and 10038 are not reported, so only Report is checked for them; with quit set, 10057
// becomes an internal error that names the code instead of a reset, and an unlisted code such as
// 10107 falls back to that same form.
TEST(FtpCodes, SocketErrorsBecomeEngineErrors) {
  struct TCase {
    std::uint16_t code;
    bool quit;
    bool report;
    int error;
    std::string text;
  };
  const std::vector<TCase> cases = {
      {0, false, false, 3, ""},
      {10038, false, false, 3, ""},
      {10050, false, true, 1, "Network is down"},
      {10013, false, true, 2, "Invalid address specified"},
      {10022, false, true, 3, ""},
      {10052, false, true, 4, "General Winsock Error"},
      {10055, false, true, 4, "General Winsock Error"},
      {10053, false, true, 5, "Connection aborted due to timeout or other failure"},
      {10054, false, true, 6, "Connection reset by peer"},
      {10057, false, true, 6, "Connection reset by peer"},
      {10057, true, true, 3, "Unexpected internal error (WinSock Error Code: 10057)"},
      {10060, false, true, 7, "Connection timed out"},
      {10024, false, true, 8, "Out of sockets"},
      {10051, false, true, 9, "Network unreachable"},
      {10049, false, true, 10, "Address not available"},
      {10061, false, true, 11, "Connection Refused"},
      {11001, false, true, 15, "Address resolution error"},
      {11004, false, true, 15, "Address resolution error"},
      {10065, false, true, 17, "Host unreachable"},
      {10107, false, true, 3, "Unexpected internal error (WinSock Error Code: 10107)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.code);
    const TSocketFailure f = FailureFromWinSock(c.code, c.quit);
    EXPECT_EQ(f.Report, c.report);
    if (!c.report) continue;
    EXPECT_EQ(static_cast<int>(f.Code), c.error);
    EXPECT_EQ(f.Text, c.text);
  }
  // Default texts for infos that arrive without text of their own.
  EXPECT_EQ(DefaultInfoText(FtpInfo::infoBusy), "Already busy");
  EXPECT_EQ(DefaultInfoText(FtpInfo::infoLoggedIn), "Logged in");
  EXPECT_EQ(DefaultInfoText(FtpInfo::infoNothingToDo), "Nothing to do");
}
