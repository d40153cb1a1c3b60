// Unix, DOS and EPLF lines: real servers' listings, the documented examples, and the faults
// the parser must not have (name cut at an arrow, shifted columns, 12-hour times, ...).
#include "tests/engine/listing_cases.h"

#include "engine/file_info.h"

using engine::TMFtpServerType;
using listing_test::RunCases;
using listing_test::TCase;

TEST(ListingParser, RealServers) {
  // Without a year, Jun 11 14:00 stays in 2025, while Dec 11 14:00 lies more than two days ahead
  // of kNow and so moves to 2024. Zero-padded days and numeric owners read as usual, and "total 8"
  // and the empty line are refused.
  RunCases(TMFtpServerType::ftpstUNIX, {
    // vsftpd: numeric owners, zero-padded day of old files
    {"-rw-r--r--    1 1001     1001         2048 Jun 11 14:00 file two.bin", true,
     "file two.bin", false, "2048", "2025-06-11 14:00:00", "-rw-r--r--"},
    {"-rw-r--r--    1 1001     1001         1000 Mar 04  2020 file1.txt", true,
     "file1.txt", false, "1000", "2020-03-04", "-rw-r--r--"},
    {"drwxr-xr-x    2 1001     1001         4096 Dec 11 14:00 sub dir", true,
     "sub dir", true, "4096", "2024-12-11 14:00:00", "drwxr-xr-x"},
    // proftpd
    {"-rw-r--r--   1 ftptest  ftptest      2048 Jun 11 14:01 file two.bin", true,
     "file two.bin", false, "2048", "2025-06-11 14:01:00", "-rw-r--r--"},
    {"drwxr-xr-x   2 ftptest  ftptest      4096 Jan  5  1999 sub dir", true,
     "sub dir", true, "4096", "1999-01-05", "drwxr-xr-x"},
    // pure-ftpd: numeric owner beside a named group
    {"-rw-r--r--    1 1001       ftptest          1000 Jun  1 09:05 file1.txt", true,
     "file1.txt", false, "1000", "2025-06-01 09:05:00", "-rw-r--r--"},
    {"drwxr-xr-x    2 1001       ftptest          4096 Jun 11 14:02 sub dir", true,
     "sub dir", true, "4096", "2025-06-11 14:02:00", "drwxr-xr-x"},
    // pyftpdlib: dot files, zero-padded day
    {"-rw-r--r--   1 root     root          12 Jan 05  2024 .hidden", true,
     ".hidden", false, "12", "2024-01-05", "-rw-r--r--"},
    {"-rw-r--r--   1 root     root         2048 Jun 11 14:02 file two.bin", true,
     "file two.bin", false, "2048", "2025-06-11 14:02:00", "-rw-r--r--"},
    {"total 8", false},
    {"", false},
  });
}

// Each name that itself looks like a date, holds " -> ", double blanks or UTF-8 must be kept
// whole. Only the first date after the size is taken as the date.
TEST(ListingParser, RealServersOddNames) {
  // The four servers' LIST of one folder: names that hold a date, an arrow, two blanks, UTF-8.
  const std::vector<TCase> cases = {
    // vsftpd
    {"-rw-r--r--    1 1001     1001            0 Mar 12  1999 2005-06-07 iso", true,
     "2005-06-07 iso", false, "0", "1999-03-12", "-rw-r--r--"},
    {"-rw-r--r--    1 1001     1001           37 Jun 01  2025 Jan 12 14:05 dated", true,
     "Jan 12 14:05 dated", false, "37", "2025-06-01", "-rw-r--r--"},
    {"drwxr-xr-x    2 1001     1001         4096 Dec 13 09:31 Mar 3 1999", true,
     "Mar 3 1999", true, "4096", "2024-12-13 09:31:00", "drwxr-xr-x"},
    // proftpd
    {"-rw-r--r--   1 ftptest  ftptest         3 Dec 13 09:32 a -> b", true,
     "a -> b", false, "3", "2024-12-13 09:32:00", "-rw-r--r--"},
    {"-rw-r--r--   1 ftptest  ftptest        37 Jun  1  2025 Jan 12 14:05 dated", true,
     "Jan 12 14:05 dated", false, "37", "2025-06-01", "-rw-r--r--"},
    // pure-ftpd
    {"-rw-r--r--    1 1001       ftptest             2 Dec 13 09:32 two  blanks", true,
     "two  blanks", false, "2", "2024-12-13 09:32:00", "-rw-r--r--"},
    {"-rw-r--r--    1 1001       ftptest             5 Dec 13 09:32 \xC3\xBCmlaut \xC3\xBC.bin",
     true, "\xC3\xBCmlaut \xC3\xBC.bin", false, "5", "2024-12-13 09:32:00", "-rw-r--r--"},
    // pyftpdlib
    {"drwxr-xr-x   2 root     root         4096 Dec 13 09:32 dir with blanks", true,
     "dir with blanks", true, "4096", "2024-12-13 09:32:00", "drwxr-xr-x"},
    {"-rw-r--r--   1 root     root            0 Mar 12  1999 2005-06-07 iso", true,
     "2005-06-07 iso", false, "0", "1999-03-12", "-rw-r--r--"},
  };
  RunCases(TMFtpServerType::ftpstUNIX, cases);
  // The same table under auto-detection must give the same entries as with the type fixed to UNIX.
  RunCases(TMFtpServerType::ftpstAutoDetect, cases);
}

TEST(ListingParser, DocumentedExamples) {
  // A link line is cut before " -> ", and the target is kept with its "-> " prefix. The table
  // expects docs to be a directory and latest to be a file. Rights glued to the link count, as in
  // "-rw-r--r--1234", stay whole as the attributes. DOS lines get "d" or "-", and for the EPLF
  // line the i fact's value is expected in the LinkTarget field.
  RunCases(TMFtpServerType::ftpstUNIX, {
    {"-rw-r--r--   1 joe  staff   1234 Mar 12 14:05 my file.txt", true,
     "my file.txt", false, "1234", "2025-03-12 14:05:00", "-rw-r--r--"},
    {"drwxr-xr-x   2 joe  staff    512 Jan  5  1999 pub", true,
     "pub", true, "512", "1999-01-05", "drwxr-xr-x"},
    {"lrwxrwxrwx   1 root root 11 Mar 12 14:05 latest -> latest.tar.gz", true,
     "latest", false, "11", "2025-03-12 14:05:00", "lrwxrwxrwx", "-> latest.tar.gz"},
    {"lrwxrwxrwx   1 root root 15 Mar 12 14:05 docs -> /usr/share/docs", true,
     "docs", true, "15", "2025-03-12 14:05:00", "lrwxrwxrwx", "-> /usr/share/docs"},
    {"-rw-r--r--1234 joe staff 99 Mar 12 14:05 glued", true,
     "glued", false, "99", "2025-03-12 14:05:00", "-rw-r--r--1234"},
    {"03-12-99  02:05PM       <DIR>          my dir", true,
     "my dir", true, "0", "1999-03-12 14:05:00", "d"},
    {"03-12-99  02:05PM                 1234 a.txt", true,
     "a.txt", false, "1234", "1999-03-12 14:05:00", "-"},
    {"+i42.7,m825718503,r,s280,\tindex.html", true,
     "index.html", false, "280", "1996-03-01 22:15:03", "", "42.7"},
  });
}

TEST(ListingParser, UnixColumns) {
  // The ACL and context marks +, . and @ stay in the attributes, and the next word is still the
  // link count. The size may be missing its group column or follow a bracketed rights word. The
  // largest 64-bit value is kept digit for digit. Blanks around the name are trimmed but not those
  // inside it. A line with no name is refused, and so are device lines, whose "1, 3" takes the
  // size's place.
  RunCases(TMFtpServerType::ftpstAutoDetect, {
    // ACL and security-context marks keep the link count in its own column
    {"-rw-r--r--+  1 joe staff 1234 Mar 12 14:05 acl.txt", true,
     "acl.txt", false, "1234", "2025-03-12 14:05:00", "-rw-r--r--+"},
    {"drwxr-xr-x.  2 root root 4096 Mar 12 14:05 selinux", true,
     "selinux", true, "4096", "2025-03-12 14:05:00", "drwxr-xr-x."},
    {"-rw-r--r--@  1 joe staff 77 Mar 12 14:05 mac.txt", true,
     "mac.txt", false, "77", "2025-03-12 14:05:00", "-rw-r--r--@"},
    // no group column
    {"-rw-r--r--   1 owner 1234 Mar 12 14:05 nogroup.txt", true,
     "nogroup.txt", false, "1234", "2025-03-12 14:05:00", "-rw-r--r--"},
    // a bracketed rights column (NetWare style) shifts the size to word 3
    {"d [RWCEAFMS] admin 512 Mar 12 14:05 SYSTEM", true,
     "SYSTEM", true, "512", "2025-03-12 14:05:00", "d"},
    // beyond 4 GiB
    {"-rw-r--r--   1 joe staff 5368709120 Mar 12 14:05 big.iso", true,
     "big.iso", false, "5368709120", "2025-03-12 14:05:00", "-rw-r--r--"},
    {"-rw-r--r--   1 joe staff 18446744073709551615 Mar 12 14:05 huge", true,
     "huge", false, "18446744073709551615", "2025-03-12 14:05:00", "-rw-r--r--"},
    {"frw-r--r--   1 joe staff 1 Mar 12 14:05 f-type", true,
     "f-type", false, "1", "2025-03-12 14:05:00", "frw-r--r--"},
    {"-rw-r--r--   1 joe staff 1 Mar 12 14:05  two  blanks  ", true,
     "two  blanks", false, "1", "2025-03-12 14:05:00", "-rw-r--r--"},
    {"-rw-r--r--   1 joe staff 1 Mar 12 14:05", false},  // no name
    {"-rw-r--r--", false},
    {"crw-rw-rw-   1 root root 1, 3 Mar 12 14:05 null", false},
    {"brw-rw----   1 root disk 8, 0 Mar 12 14:05 sda", false},
  });
}

TEST(ListingParser, ArrowsInNames) {
  // Only a line whose type letter is l is split at " -> "; files and directories keep the arrow in
  // their names. A link with no arrow counts as a directory.
  RunCases(TMFtpServerType::ftpstUNIX, {
    // a plain file keeps its whole name, arrow and all
    {"-rw-r--r--   1 joe staff 3 Mar 12 14:05 a->b", true,
     "a->b", false, "3", "2025-03-12 14:05:00", "-rw-r--r--"},
    {"-rw-r--r--   1 joe staff 3 Mar 12 14:05 x -> y.txt", true,
     "x -> y.txt", false, "3", "2025-03-12 14:05:00", "-rw-r--r--"},
    {"drwxr-xr-x   2 joe staff 3 Mar 12 14:05 in -> out", true,
     "in -> out", true, "3", "2025-03-12 14:05:00", "drwxr-xr-x"},
    // a link is cut at its " -> "
    {"lrwxrwxrwx   1 joe staff 9 Mar 12 14:05 a->b -> notes.txt", true,
     "a->b", false, "9", "2025-03-12 14:05:00", "lrwxrwxrwx", "-> notes.txt"},
    {"lrwxrwxrwx   1 joe staff 9 Mar 12 14:05 data -> ../data", true,
     "data", true, "9", "2025-03-12 14:05:00", "lrwxrwxrwx", "-> ../data"},
    {"lrwxrwxrwx   1 joe staff 9 Mar 12 14:05 gpl -> COPYING", true,
     "gpl", false, "9", "2025-03-12 14:05:00", "lrwxrwxrwx", "-> COPYING"},
    // a link line without a target stays a directory
    {"lrwxrwxrwx   1 joe staff 9 Mar 12 14:05 dangling", true,
     "dangling", true, "9", "2025-03-12 14:05:00", "lrwxrwxrwx"},
  });
}

TEST(ListingParser, InferredYear) {
  // now is 2025-06-15 12:00: up to two days ahead is still this year
  RunCases(TMFtpServerType::ftpstUNIX, {
    {"-rw-r--r-- 1 a b 1 Jun 17 11:00 within", true,
     "within", false, "1", "2025-06-17 11:00:00", "-rw-r--r--"},
    {"-rw-r--r-- 1 a b 1 Jun 17 12:01 beyond", true,
     "beyond", false, "1", "2024-06-17 12:01:00", "-rw-r--r--"},
    {"-rw-r--r-- 1 a b 1 Feb 29 10:00 leap", true,
     "leap", false, "1", "2024-02-29 10:00:00", "-rw-r--r--"},
    // an explicit year is never changed, also one in the future
    {"-rw-r--r-- 1 a b 1 Jan  1  2026 y2026", true,
     "y2026", false, "1", "2026-01-01", "-rw-r--r--"},
    {"-rw-r--r-- 1 a b 1 Dec 31  2030 y2030", true,
     "y2030", false, "1", "2030-12-31", "-rw-r--r--"},
    // a one-digit hour
    {"-rw-r--r-- 1 a b 1 Mar 12  9:30 early", true,
     "early", false, "1", "2025-03-12 09:30:00", "-rw-r--r--"},
    // unreadable month or day: the default date
    {"-rw-r--r-- 1 a b 1 Xyz 12 14:05 odd", true,
     "odd", false, "1", "1980-01-01", "-rw-r--r--"},
  });
}

TEST(ListingParser, ServerSpecificSizeColumns) {
  // NetTerm has no owner or group, so the size follows the link count; NetWare puts it after the
  // owner.
  RunCases(TMFtpServerType::ftpstNetTerm, {
    {"-rw-r--r-- 1 700 Mar 12 14:05 nt.txt", true,
     "nt.txt", false, "700", "2025-03-12 14:05:00", "-rw-r--r--"},
  });
  RunCases(TMFtpServerType::ftpstNetware, {
    {"- [RWCEAFMS] admin 812 Mar 12 14:05 nw.txt", true,
     "nw.txt", false, "812", "2025-03-12 14:05:00", "-"},
  });
  // NetPresenz writes "folder" where the owner would be; on file lines with three numbers, the
  // last of them is the size.
  RunCases(TMFtpServerType::ftpstNetPresenz, {
    {"drwxrwxr-x      folder        2 May 10  1996 network", true,
     "network", true, "2", "1996-05-10", "drwxrwxr-x"},
    {"-------r--         326  1391972  1392298 Nov 22  1995 MegaPhone.sit", true,
     "MegaPhone.sit", false, "1392298", "1995-11-22", "-------r--"},
  });
}

TEST(ListingParser, DosLines) {
  // 12:15AM is 00:15, and 11:59PM is 23:59. The two-digit window puts 68 in 2068 and 69 in 1969. A
  // four-digit year moves the columns by two. In column layout a leading blank belongs to the
  // name, and a line without fixed columns still takes its name after the size field. A <DIR> line
  // with no name, even with trailing blanks, is refused.
  RunCases(TMFtpServerType::ftpstMSFTP, {
    {"01-02-24  12:15AM                   10 midnight.txt", true,
     "midnight.txt", false, "10", "2024-01-02 00:15:00", "-"},
    {"01-02-24  12:15PM                   10 noon.txt", true,
     "noon.txt", false, "10", "2024-01-02 12:15:00", "-"},
    {"01-02-24  11:59PM                   10 late.txt", true,
     "late.txt", false, "10", "2024-01-02 23:59:00", "-"},
    {"12-31-68  01:00AM           5368709120 big.iso", true,
     "big.iso", false, "5368709120", "2068-12-31 01:00:00", "-"},
    {"01-01-69  01:00AM                    1 old.txt", true,
     "old.txt", false, "1", "1969-01-01 01:00:00", "-"},
    // four-digit years shift the columns by two
    {"03-12-2024  02:05PM       <DIR>          four digit", true,
     "four digit", true, "0", "2024-03-12 14:05:00", "d"},
    {"03-12-2024  02:05PM                 1234 b.txt", true,
     "b.txt", false, "1234", "2024-03-12 14:05:00", "-"},
    // names keep their blanks, also leading ones in the name column
    {"03-12-99  02:05PM                    1  lead", true,
     " lead", false, "1", "1999-03-12 14:05:00", "-"},
    // out of column: the name after the size column, never inside it
    {"03-12-99 02:05PM <DIR> short", true,
     "short", true, "0", "1999-03-12 14:05:00", "d"},
    {"03-12-99  02:05PM       <DIR>", false},
    {"03-12-99  02:05PM       <DIR>                 ", false},
    {"1", false},
  });
}

TEST(ListingParser, Eplf) {
  // The type is VMS, yet EPLF lines are read. The "/" fact gives a directory with size "0". A
  // missing or out-of-range m fact gives the default date. Commas after the tab stay in the name,
  // and a line without a tab still yields the text after the last comma. An empty name is refused.
  RunCases(TMFtpServerType::ftpstVmsUcx, {  // EPLF is read on every server type
    {"+i8388621.29609,m824255902,/,\tdev", true,
     "dev", true, "0", "1996-02-13 23:58:22", "", "8388621.29609"},
    {"+s10,\tname, with comma.txt", true,
     "name, with comma.txt", false, "10", "1980-01-01"},
    {"+m99999999999999,s1,\tfar", true, "far", false, "1", "1980-01-01"},
    {"+mabc,/,r,\tnot-a-dir", true, "not-a-dir", false, "0", "1980-01-01"},
    {"+s5,old-style", true, "old-style", false, "5", "1980-01-01"},
    {"+,\t", false},
    {"+", false},
  });
}

TEST(ListingParser, EntriesReachTheLists) {
  engine::TListingParser parser(engine::TMFtpServerType::ftpstUNIX, listing_test::Now());
  engine::TMFtpFileInfoList files, dirs;
  // The order of lines sets the list positions checked below: the DOS directory comes second and
  // the EPLF file second.
  for (const char* line : {
           "drwxr-xr-x 2 a b 4096 Mar 12 14:05 .",
           "drwxr-xr-x 2 a b 4096 Mar 12 14:05 ..",
           "drwxr-xr-x 2 a b - Mar 12 14:05 sub",
           "-rw-r--r-- 1 a b 1,234 Mar 12 14:05 comma.txt",
           "+s7,\teplf.txt",
           "03-12-99  02:05PM       <DIR>          dosdir",
       }) {
    engine::TParsedEntry e;
    // Only lines the parser accepts are added; AddListingEntry then drops "." and "..", so two of
    // the three Unix directories remain.
    if (parser.ParseListingLine(line, e)) engine::AddListingEntry(e, files, dirs);
  }
  ASSERT_EQ(dirs.Count(), 2);
  EXPECT_EQ(dirs.Item(0).FileName, "sub");
  // The "-" size of the directory sub is stored as empty text.
  EXPECT_EQ(dirs.Item(0).Size, "");
  EXPECT_EQ(dirs.Item(1).Attributes, "d");
  ASSERT_EQ(files.Count(), 2);
  // The grouping comma of "1,234" is removed before the size is stored.
  EXPECT_EQ(files.Item(0).Size, "1234");
  EXPECT_EQ(files.Item(1).FileName, "eplf.txt");
  // An EPLF file has no rights text of its own, yet it is stored with "-" as its attributes.
  EXPECT_EQ(files.Item(1).Attributes, "-");
}
