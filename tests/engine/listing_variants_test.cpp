// Listing lines as servers of many kinds send them, read by a client that takes the server
// for Unix (the usual SYST answer) and by one that does not know the family yet: numeric and
// comma dates, owners with blanks, glued sizes, lines without owner or date, and the forms of
// other families. The rule above all: a line that cannot be read with confidence is not an
// entry, never an entry with a wrong name.
#include "tests/engine/listing_cases.h"

using engine::TMFtpServerType;
using listing_test::RunCases;
using listing_test::TCase;

namespace {

void RunUnixAndUnknown(const std::vector<TCase>& cases) {
  for (const auto type : {TMFtpServerType::ftpstUNIX, TMFtpServerType::ftpstAutoDetect,
                          TMFtpServerType::ftpstMSFTP}) {
    SCOPED_TRACE(std::string(engine::ServerTypeName(type)));
    RunCases(type, cases);
  }
}

}  // namespace

TEST(ListingVariants, NumericDates) {
  RunUnixAndUnknown({
      {"-rw-r--r--   1 root     other        531 09-26 2000 month day year", true,
       "month day year", false, "531", "2000-09-26", "-rw-r--r--"},
      {"-rw-r--r--   1 root     other        531 09-26 13:45 month day time", true,
       "month day time", false, "531", "2024-09-26 13:45:00", "-rw-r--r--"},
      {"-rw-r--r--   1 root     other        531 2005-06-07 21:22 iso date", true,
       "iso date", false, "531", "2005-06-07 21:22:00", "-rw-r--r--"},
      {"-r-xr-xr-x   2 root     other       2235 1999/10/12 17:12 slashed", true,
       "slashed", false, "2235", "1999-10-12 17:12:00", "-r-xr-xr-x"},
      {"-r-xr-xr-x   2 root     other       2235 24-04-2003 17:12 day first", true,
       "day first", false, "2235", "2003-04-24 17:12:00", "-r-xr-xr-x"},
      {"drwxr-xr-x   2 root     other        512 2004.07.15 dotted dir", true,
       "dotted dir", true, "512", "2004-07-15", "drwxr-xr-x"},
      {"-r-xr-xr-x 2 owner group 4512 01-jun-99 short month", true,
       "short month", false, "4512", "1999-06-01", "-r-xr-xr-x"},
      // «ls --full-time»: seconds, fractions and the zone belong to the date
      {"-rw-r--r-- 1 joe staff 77 2025-03-12 14:05:33.123456789 +0100 full time", true,
       "full time", false, "77", "2025-03-12 14:05:33", "-rw-r--r--"},
      // a date that cannot be (13th month, 30 February) is no anchor: the line is not read
      {"-rw-r--r--   1 root     other        531 2005-13-07 21:22 bad month", false},
      {"-rw-r--r--   1 root     other        531 02-30 2000 bad day", false},
  });
}

TEST(ListingVariants, OwnersAndSizes) {
  RunUnixAndUnknown({
      // an owner or group with blanks (Windows domains)
      {"-rw-r--r--   1 group domain user 531 Jan 29 03:26 domain file", true,
       "domain file", false, "531", "2025-01-29 03:26:00", "-rw-r--r--"},
      {"drwxr-xr-x   1 my owner  domain users  0 Mar 12  2019 shared dir", true,
       "shared dir", true, "0", "2019-03-12", "drwxr-xr-x"},
      // a date with a comma, the year and the time both (VShell)
      {"-rwxr-xr-x    1 user group        9 Oct 08, 2002 09:47 comma date", true,
       "comma date", false, "9", "2002-10-08 09:47:00", "-rwxr-xr-x"},
      {"-rwxr-xr-x    1 user group        9 Oct 08, 2002 no time", true,
       "no time", false, "9", "2002-10-08", "-rwxr-xr-x"},
      // a size glued to a group too long for its column, and no link count
      {"-r-xr-xr-x longowner longgroup123456 Feb 12 17:20 glued size", true,
       "glued size", false, "123456", "2025-02-12 17:20:00", "-r-xr-xr-x"},
      // no owner and group
      {"dr-xr-xr-x   2 root                  512 Apr  8  1994 no group", true,
       "no group", true, "512", "1994-04-08", "dr-xr-xr-x"},
      {"-rw-r--r--   1          1234 Mar 12 14:05 no owner", true,
       "no owner", false, "1234", "2025-03-12 14:05:00", "-rw-r--r--"},
      // owner and group that could pass for a day and a month
      {"drwxr-xr-x   2 10       mar           4096 Jan  1  2000 odd group", true,
       "odd group", true, "4096", "2000-01-01", "drwxr-xr-x"},
      // no date at all
      {"-rw-r--r--   1 owner    group       1234 no date.txt", true,
       "no date.txt", false, "1234", "1980-01-01", "-rw-r--r--"},
      // Connect:Enterprise: odd attributes, the size before the date
      {"-C--E-----FTP B BCC3I1       7670  1294495 Jan 13 07:42 connect file", true,
       "connect file", false, "1294495", "2025-01-13 07:42:00", "-C--E-----FTP"},
      // German month names and dates
      {"dr-xr-xr-x   2 root     other      2235 26. Juli, 20:10 german dir", true,
       "german dir", true, "2235", "2024-07-26 20:10:00", "dr-xr-xr-x"},
      {"-r-xr-xr-x   2 root     other      2235 2.   Okt.  2003 german file", true,
       "german file", false, "2235", "2003-10-02", "-r-xr-xr-x"},
      // a month name we do not know: the layout is clear, the date is not
      {"-rw-r--r--   1 root     other        531 Xyz 29 03:26 unknown month", true,
       "unknown month", false, "531", "1980-01-01", "-rw-r--r--"},
  });
}

TEST(ListingVariants, NeverAWrongName) {
  RunUnixAndUnknown({
      // a date of no known shape: no anchor, and the line does not pass for one without date
      {"-rw-r--r--   1 root       sys           8473  4\x8c\x8e 18\x93\xfa 2003\x94\x4e asian", false},
      {"-rwxrwxrwx   1 root     staff          0 2003   3\xed\xef 20 asian two", false},
      {"-rw-r--r--   1 root     other        531 12:30 nearly", false},
      {"-rw-r--r--   1 root     other        531 Jan 29", false},
      // a size with a unit: not a size
      {"-rw-r--r--   1 root     other  34.5k Oct 5 21:22 unit size", false},
      // devices have no size
      {"crw-rw-rw-   1 root root 1, 3 Mar 12 14:05 null", false},
      {"total 1234", false},
      {"Directory listing of /pub", false},
      {"12 34 56 78", false},
      {"01-02-03 not a time 12 name", false},
  });
}

TEST(ListingVariants, OtherFamiliesOnAUnixServer) {
  RunUnixAndUnknown({
      // DOS forms: 12-hour times and a four-digit year first
      {"04-27-00  12:09PM       <DIR>          dos dir", true,
       "dos dir", true, "0", "2000-04-27 12:09:00", "d"},
      {"04-14-00  03:47PM                  589 dos file", true,
       "dos file", false, "589", "2000-04-14 15:47:00", "-"},
      {"2002-09-02  18:48       <DIR>          long year dir", true,
       "long year dir", true, "0", "2002-09-02 18:48:00", "d"},
      {"2002-09-02  19:06                9,730 long year file", true,
       "long year file", false, "9,730", "2002-09-02 19:06:00", "-"},
      // VShell's old form: size, date, name; a directory ends with "/"
      {"206876  Apr 04, 2000 21:06 vshell file", true,
       "vshell file", false, "206876", "2000-04-04 21:06:00", "-"},
      {"0  Dec 12, 2002 02:13 vshell dir/", true,
       "vshell dir", true, "0", "2002-12-12 02:13:00", "d"},
      // OS/2, with and without attributes, with the years after 1999 as 1YY
      {"36611      A    04-23-103  10:57  os2 file", true,
       "os2 file", false, "36611", "2003-04-23 10:57:00", "----------"},
      {" 1123      A    07-14-99   12:37  os2 old", true,
       "os2 old", false, "1123", "1999-07-14 12:37:00", "----------"},
      {"    0 DIR       02-11-103  16:15  os2 dir", true,
       "os2 dir", true, "0", "2003-02-11 16:15:00", "d---------"},
      {"  1234           03-12-2024  09:05  os2 bare", true,
       "os2 bare", false, "1234", "2024-03-12 09:05:00", "----------"},
      // OS-9
      {"20.20 07/03/29 1026 d-ewrewr 2650 85920 os9 dir", true,
       "os9 dir", true, "85920", "2007-03-29 10:26:00", "d-ewrewr"},
      {"0.0 07/03/29 1026 ------wr 1a0 12 os9file", true,
       "os9file", false, "12", "2007-03-29 10:26:00", "------wr"},
      // Nortel: the wfFtp router, VxWorks
      {"nortel.wfFtp       1014196  06/03/04  Thur.   10:20:03", true,
       "nortel.wfFtp", false, "1014196", "2004-06-03 10:20:03", "-"},
      {"2048    Feb-28-1998  05:23:30   vxworks dir <DIR>", true,
       "vxworks dir", true, "2048", "1998-02-28 05:23:30", "d"},
      // AS/400, its columns not kept
      {"QSYS            77824 02/23/00 15:09:55 *DIR as400 dir/", true,
       "as400 dir", true, "77824", "2000-02-23 15:09:55", "d---------"},
      {"QSYS            77824 23/02/00 15:09:55 *FILE as400 file", true,
       "as400 file", false, "77824", "2000-02-23 15:09:55", "----------"},
      // VMS
      {"VMSDIR.DIR;1  1 19-NOV-2001 21:41 [root,root] (RWE,RWE,RE,RE)", true,
       "VMSDIR", true, "1", "2001-11-19 21:41:00"},
      {"VMS-FILE.TXT;1       155   2-JUL-2003 10:30:13.64", true,
       "VMS-FILE.TXT;1", false, "155", "2003-07-02 10:30:13"},
      {"NOTIME.DAT;1    2/8    15-JAN-2000    [IV2_XXX]   (RWED,RWED,RE,)", true,
       "NOTIME.DAT;1", false, "2", "2000-01-15"},
  });
}

TEST(ListingVariants, FamilyRuleFirst) {
  // A family's own layout keeps its place; the common forms follow it.
  RunCases(TMFtpServerType::ftpstVmsMultinet, {
      {"LONG_NAME_ALONE.TXT;1", false},
      {"   12  12-MAR-1999 14:05:03  [USER]", true,
       "LONG_NAME_ALONE.TXT;1", false, "12", "1999-03-12 14:05:03"},
      {"-rw-r--r--   1 joe staff 7 Mar 12 14:05 unix on vms", true,
       "unix on vms", false, "7", "2025-03-12 14:05:00", "-rw-r--r--"},
  });
  RunCases(TMFtpServerType::ftpstAS400, {
      // no date: the columns of the family's own rule
      {std::string(40, ' ') + "*MEM      QGPL/QCLSRC.FILE/CHECK.MBR", true,
       "QGPL/QCLSRC.FILE/CHECK.MBR", false, "0", "", "----------"},
  });
}
