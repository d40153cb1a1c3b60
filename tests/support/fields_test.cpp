/*
 * Checks field counting, 1-based extraction and replacement on delimiter-separated strings,
 * including empty fields, out-of-range indices and padding when setting past the end.
 */
#include "support/fields.h"

#include <gtest/gtest.h>

using namespace support;

TEST(Fields, CountExtractAndSet) {
  EXPECT_EQ(FieldCount("a,b,,c", ','), 4);
  // A string of only spaces counts as no fields.
  EXPECT_EQ(FieldCount("   ", ','), 0);
  EXPECT_EQ(FieldCount("a", ','), 1);
  EXPECT_EQ(ExtractField(3, "a,b,,c", ','), "");
  EXPECT_EQ(ExtractField(4, "a,b,,c", ','), "c");
  EXPECT_EQ(ExtractField(2, "a, b ,c", ','), " b ");
  EXPECT_EQ(ExtractField(0, "a,b", ','), "");
  EXPECT_EQ(ExtractField(3, "a,b", ','), "");
  EXPECT_EQ(SetField(2, "a,b,c", "X", ','), "a,X,c");
  EXPECT_EQ(SetField(4, "a,b", "X", ','), "a,b,,X");
  EXPECT_EQ(SetField(1, "", "X", ';'), "X");
}
