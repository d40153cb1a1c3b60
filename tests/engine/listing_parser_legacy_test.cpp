// Hand-written listings of the families with a layout of their own, each with lines that are
// entries and lines that are not.
#include "tests/engine/listing_cases.h"

using engine::TMFtpServerType;
using listing_test::RunCases;
using listing_test::TCase;

namespace {

// Pads with blanks up to width; longer text is returned unchanged, which would shift every later
// column.
std::string Pad(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// AS/400: owner and size end in column 21, the type stands in 41-44, the name from 52 on.
std::string As400Line(const std::string& owner, const std::string& size, const std::string& type,
                      const std::string& name) {
  // The owner is padded to 21 minus the size's length, so the size always ends in column 21. With
  // "QSYS" and "18432" that is 16 + 5 characters. The 19-character date part fills columns 22-40,
  // the type padded to 11 fills 41-51, and the name starts at 52. An empty size pads the owner to
  // the full 21.
  return Pad(owner, 21 - size.size()) + size + " 04/15/03 16:17:57 " + Pad(type, 11) + name;
}

// HP3000: the file code F in column 16 marks a file; the name starts in column 62.
std::string Hp3000Line(const std::string& head, char code, const std::string& tail,
                       const std::string& name) {
  // The head is padded to 15, so the code lands in column 16; the whole line is then padded to 61,
  // so the name begins at 62. This holds only while head is at most 15 and head, code and tail
  // together at most 61.
  return Pad(Pad(head, 15) + code + tail, 61) + name;
}

}  // namespace

// The long name alone is refused and held; the next line, which starts with blanks, is read as its
// size and date under that name. A .DIR entry loses its extension and version and becomes a
// directory; a file keeps ";3". From "12/15" only the part before the slash becomes the size, and
// an unreadable date gives the default.
TEST(ListingParserLegacy, Vms) {
  const std::vector<TCase> cases = {
      {"Directory DISK$USER:[ANONYMOUS]", false},
      {"CORE.DIR;1          1   8-SEP-1996 16:09 [ANONYMOUS] (RWE,RWE,RE,RE)", true,
       "CORE", true, "1", "1996-09-08 16:09:00"},
      {"README.TXT;3        12/15  12-MAR-1999 14:05:03  [USER]  (RWED,RWED,RE,)", true,
       "README.TXT;3", false, "12", "1999-03-12 14:05:03"},
      // a name too long for its line: size and date follow on the next one
      {"VERY_LONG_FILE_NAME.TXT;1", false},
      {"   12  12-MAR-1999 14:05:03  [USER]", true,
       "VERY_LONG_FILE_NAME.TXT;1", false, "12", "1999-03-12 14:05:03"},
      {"ODD.DAT;1  3  yesterday noon [USER]", true, "ODD.DAT;1", false, "3", "1980-01-01"},
      {"", false},
      {"Total of 4 files, 28/33 blocks.", false},
  };
  // RunCases builds a fresh parser for each call, so each type starts with nothing held.
  RunCases(TMFtpServerType::ftpstVmsMultinet, cases);
  RunCases(TMFtpServerType::ftpstVmsUcx, cases);
}

TEST(ListingParserLegacy, VmsHeldLineIsBounded) {
  engine::TListingParser parser(TMFtpServerType::ftpstVmsMultinet, listing_test::Now());
  engine::TParsedEntry e;
  const std::string alone(3000, 'A');
  // Each 3000-character name is refused and held in turn, 1000 times over; a complete line must
  // still be read on its own afterwards.
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(parser.ParseListingLine(alone + ";1", e));
  EXPECT_TRUE(parser.ParseListingLine("B.TXT;1 5 12-MAR-1999 14:05 [X]", e));
}

TEST(ListingParserLegacy, Mvs) {
  // A PO data set is a directory with rights "d---------"; other organisations give "----------".
  // "**NONE**" as the date gives kNow's day, and "****" as the year gives kNow's year. A slashed
  // date and an ISO date both read. Header, migrated, error and short lines are refused.
  RunCases(TMFtpServerType::ftpstMVS, {
      {"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname", false},
      {"VOL001 3390   1999/03/12  1  45  27920  PO  80  MY.PDS.LIB  X", true,
       "MY.PDS.LIB", true, "27920", "1999-03-12", "d---------"},
      {"VOL003 3390   **NONE**  1  45  27920  PO  80  NODATE.PDS  X", true,
       "NODATE.PDS", true, "27920", "2025-06-15", "d---------"},
      {"VOL002 3390 x 1999/03/12 1 4096 FB 80 MY.SEQ.DATA PS", true,
       "MY.SEQ.DATA", false, "4096", "1999-03-12", "----------"},
      {"VOL002 3390 x ****/03/12 1 4096 FB 80 THIS.YEAR PS", true,
       "THIS.YEAR", false, "4096", "2025-03-12", "----------"},
      {"VOL002 3390 x 2003-05-21 1 4096 FB 80 ISO.DATE", true,
       "ISO.DATE", false, "4096", "2003-05-21", "----------"},
      {"Migrated                                                OLD.DATA", false},
      {"ERROR: no data sets", false},
      {"short line", false},
  });
}

TEST(ListingParserLegacy, Vm) {
  // Name and type are joined with a dot. Both the slashed US date and the ISO date with time read,
  // and a word in the date column gives the default.
  RunCases(TMFtpServerType::ftpstVM, {
      {"PROFILE  EXEC     V         71          1          1  4/20/93 10:42:29 -", true,
       "PROFILE.EXEC", false, "71", "1993-04-20 10:42:29"},
      {"README   ANONYMOU V         79         12          1 1998-10-19 12:54:25 ANON01", true,
       "README.ANONYMOU", false, "79", "1998-10-19 12:54:25"},
      {"LAST     WORD     V         80          1          1 1998-10-19 12:54:25", true,
       "LAST.WORD", false, "80", "1998-10-19 12:54:25"},
      {"ODD      DATE     V         80          1          1 yesterday", true,
       "ODD.DATE", false, "80", "1980-01-01"},
      {"   ", false},
  });
}

TEST(ListingParserLegacy, VmVps) {
  // This line has no readable date, so it gets the default. Header, totals and track lines are
  // refused.
  RunCases(TMFtpServerType::ftpstVMVPS, {
      {"HELLO    TEXT     1234  F  80  1  2  x  y", true,
       "HELLO.TEXT", false, "1234", "1980-01-01"},
      {"DIRECTORY = MAIN", false},
      {"totals: 12 files", false},
      {"  12 rf trks used", false},
      {"track limit 500", false},
  });
}

TEST(ListingParserLegacy, Os2) {
  // Only the DIR word makes a directory; attribute letters such as A or RHSA leave a file. Blanks
  // inside a name are kept, and a DIR line with no name after the time is refused.
  RunCases(TMFtpServerType::ftpstOS2, {
      {"     0           DIR   05-12-97   16:44  PSFONTS", true,
       "PSFONTS", true, "0", "1997-05-12 16:44:00", "d---------"},
      {"   36611      A          05-12-97   16:44  README.TXT", true,
       "README.TXT", false, "36611", "1997-05-12 16:44:00", "----------"},
      {"   612      RHSA     07-28-95   16:45  autoexec.bat", true,
       "autoexec.bat", false, "612", "1995-07-28 16:45:00", "----------"},
      {"  1234           03-12-2024  09:05  name with blanks.txt", true,
       "name with blanks.txt", false, "1234", "2024-03-12 09:05:00", "----------"},
      {"   ", false},
      {"no date in this line at all", false},
      {"     0           DIR   05-12-97   16:44", false},
  });
}

TEST(ListingParserLegacy, Hp3000) {
  // Code F marks a file and G a directory with size "0". An accepted line's date is kNow's day. A
  // line too short to reach the name column is refused, as are the path, header and blank lines.
  RunCases(TMFtpServerType::ftpstHP3000, {
      {"PATH= /SYS/PUB/", false},
      {"FILENAME  CODE  ------------LOGICAL RECORD-----------  ----SPACE----", false},
      {"                  SIZE  TYP        EOF      LIMIT R/B  SECTORS #X MX", false},
      {"", false},
      {Hp3000Line("MYFILE    128W", 'F', "  9876  1000  1  1", "MYFILE"), true,
       "MYFILE", false, "9876", "2025-06-15", "----------"},
      {Hp3000Line("        1W", 'F', "  2222  500", "NOFIRST"), true,
       "NOFIRST", false, "2222", "2025-06-15", "----------"},
      {Hp3000Line("SUBGRP", 'G', "", "SUBGRP"), true,
       "SUBGRP", true, "0", "2025-06-15", "d---------"},
      {"TOO SHORT F", false},
  });
}

TEST(ListingParserLegacy, As400) {
  // *DIR and *FLR both give a directory, and the trailing slash is cut from the name. An empty
  // size column reads as "0", and a size beyond 32 bits is kept as text.
  RunCases(TMFtpServerType::ftpstAS400, {
      {"AS400 directory of /", false},
      {"---------- ------", false},
      {As400Line("QSYS", "18432", "*DIR", "QOpenSys/"), true,
       "QOpenSys", true, "18432", "2003-04-15 16:17:57", "d---------"},
      {As400Line("QDOC", "135168", "*FLR", "QDLS/"), true,
       "QDLS", true, "135168", "2003-04-15 16:17:57", "d---------"},
      {As400Line("QPGMR", "8192", "*STMF", "readme.txt"), true,
       "readme.txt", false, "8192", "2003-04-15 16:17:57", "----------"},
      {As400Line("QPGMR", "", "*STMF", "nosize.txt"), true,
       "nosize.txt", false, "0", "2003-04-15 16:17:57", "----------"},
      {As400Line("QPGMR", "5368709120", "*STMF", "big.sav"), true,
       "big.sav", false, "5368709120", "2003-04-15 16:17:57", "----------"},
      {"QPGMR 12", false},
  });
}

TEST(ListingParserLegacy, Chameleon) {
  // <DIR> gives size "0", and a trailing letter after the time becomes the attributes. An unknown
  // month or an impossible day gives kNow itself, noon included, not the default date used by the
  // other families. A DOS-form line is read too: its trailing backslash is cut and its rights are
  // "d---".
  RunCases(TMFtpServerType::ftpstChameleon, {
      {".              <DIR>     Nov 16 1994 17:16   ", true,
       ".", true, "0", "1994-11-16 17:16:00"},
      {"INSTALL        <DIR>     Nov 16 1994 17:17   ", true,
       "INSTALL", true, "0", "1994-11-16 17:17:00"},
      {"DESIGN1.DOC    11264     May 11 1995 14:20   A", true,
       "DESIGN1.DOC", false, "11264", "1995-05-11 14:20:00", "A"},
      {"README.TXT     1045      May 10 1995 11:01", true,
       "README.TXT", false, "1045", "1995-05-10 11:01:00"},
      {"ODD.TXT        12        Foo 10 1995 11:01", true,
       "ODD.TXT", false, "12", "2025-06-15 12:00:00"},
      {"BAD.TXT        12        Feb 31 1995 11:01", true,
       "BAD.TXT", false, "12", "2025-06-15 12:00:00"},
      {"03-12-99  02:05PM       <DIR>          DOS DIR\\", true,
       "DOS DIR", true, "0", "1999-03-12 14:05:00", "d---"},
      {"   ", false},
  });
}
