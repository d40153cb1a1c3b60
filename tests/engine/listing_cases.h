#pragma once
// Test helper: tables of listing lines with what the parser should make of them, run in
// order through one parser (so a VMS name held over to the next line is covered too).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/listing_parser.h"

namespace listing_test {

// The date and time every table is read at: 15 June 2025, noon.
inline support::TDateTime Now() { return support::TDateTime{2025, 6, 15, 12, 0, 0, 0}; }

struct TCase {
  std::string Line;
  bool Ok = false;
  std::string Name = {};
  bool IsDir = false;
  std::string Size = {};
  std::string DateTime = {};
  std::string Attributes = {};
  std::string LinkTarget = {};
};

inline void RunCases(engine::TMFtpServerType type, const std::vector<TCase>& cases) {
  engine::TListingParser parser(type, Now());
  for (const auto& c : cases) {
    SCOPED_TRACE("line: " + c.Line);
    engine::TParsedEntry e;
    ASSERT_EQ(parser.ParseListingLine(c.Line, e), c.Ok);
    if (!c.Ok) continue;
    EXPECT_EQ(e.Name, c.Name);
    EXPECT_EQ(e.IsDir, c.IsDir);
    EXPECT_EQ(e.Size, c.Size);
    EXPECT_EQ(e.DateTime, c.DateTime);
    EXPECT_EQ(e.Attributes, c.Attributes);
    EXPECT_EQ(e.LinkTarget, c.LinkTarget);
  }
}

}  // namespace listing_test
