// The fuzz bodies of tests/fuzz/ on a fixed set of pseudo-random inputs, so that every build
// (also without clang's libFuzzer) feeds garbage through the listing parser of every server
// type and through the cache reader. Deterministic: the same inputs on every run.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_bodies.h"

namespace {

const std::vector<std::string> kSeeds = {
    "-rw-r--r--    1 1001     1001         2048 Dec 11 14:00 file two.bin",
    "lrwxrwxrwx   1 root root 11 Mar 12 14:05 latest -> latest.tar.gz",
    "03-12-99  02:05PM       <DIR>          my dir",
    "+i42.7,m825718503,r,s280,\tindex.html",
    "VERY_LONG_FILE_NAME.TXT;1",
    "   12  12-MAR-1999 14:05:03  [USER]",
    "VOL001 3390   1999/03/12  1  45  27920  PO  80  MY.PDS.LIB",
    "     0           DIR   05-12-97   16:44  PSFONTS",
    "QSYS            18432 04/15/03 16:17:57 *DIR       QOpenSys/",
    "DESIGN1.DOC    11264     May 11 1995 14:20   A",
    "2\r\nname\r\n-\r\n2025-03-12\r\n12\r\n\r\n\r\n",
    "-rw-r--r--   1 group domain user 531 Oct 08, 2002 09:47 comma",
    "-r-xr-xr-x   2 root     other      2235 26. Juli, 20:10 german",
    "-r-xr-xr-x longowner longgroup123456 2005-06-07 21:22:05 +0200 glued",
    "20.20 07/03/29 1026 d-ewrewr 2650 85920 os9 dir",
    "nortel.wfFtp       1014196  06/03/04  Thur.   10:20:03",
    "2048    Feb-28-1998  05:23:30   vxworks dir <DIR>",
};

// Pieces that steer the rules into their branches.
const std::vector<std::string> kPieces = {" ", "  ", "-", ":", ";", "->", " -> ", "<DIR>", "\t",
                                          "\r\n", "\n", "+", ",", "/", "[", "*FLR", " PO ",
                                          "****", "Jun", "Feb 29", "12:05PM", "99999999999999",
                                          "DIR", ".DIR", "\\", "\xff", std::string(1, '\0'),
                                          "01-jun-99", "2004.07.15", "09-26", ", 2002",
                                          "*DIR", "Thur.", " 1026 "};

std::string RandomInput(std::mt19937& rng) {
  std::string s;
  if (rng() % 2 == 0) s = kSeeds[rng() % kSeeds.size()];
  const int edits = static_cast<int>(rng() % 8);
  for (int i = 0; i < edits; ++i) {
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 4) {
      case 0: s.insert(at, kPieces[rng() % kPieces.size()]); break;
      case 1: s.insert(at, 1, static_cast<char>(rng() % 256)); break;
      case 2: if (at < s.size()) s.erase(at, 1 + rng() % 8); break;
      case 3: s.insert(at, std::string(rng() % 70, ' ')); break;
    }
  }
  return s;
}

}  // namespace

TEST(FuzzSmoke, ListingParserOfEveryServerType) {
  std::mt19937 rng(12345);
  for (int i = 0; i < 40000; ++i) {
    std::string input(1, static_cast<char>(i % 25));
    const int lines = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < lines; ++k) input += RandomInput(rng) + "\n";
    fuzz::FuzzListing(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
}

TEST(FuzzSmoke, CacheReader) {
  std::mt19937 rng(54321);
  for (int i = 0; i < 20000; ++i) {
    std::string input = RandomInput(rng);
    if (rng() % 3 == 0) input = std::to_string(rng() % 4) + "\r\n" + input;
    fuzz::FuzzCacheReader(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
}
