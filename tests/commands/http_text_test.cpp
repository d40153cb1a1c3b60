// The network-free texts of the web-fetch commands: saved file names, HTTP dates, and the
// references found in a page.
#include <gtest/gtest.h>

#include "runner/commands/http_text.h"

namespace {

using runner_commands::FindQuotedReferences;
using runner_commands::ParseHttpDate;
using runner_commands::ResponseFileName;

TEST(HttpText, ResponseFileNames) {
  const struct {
    const char* name;
    // A std::string rather than a char pointer, so the "NUL in location" case can carry its
    // embedded zero byte (length 3) into the call.
    std::string contentLocation;
    const char* url;
    std::string want;
  } cases[] = {
      {"last part of the URL", "", "http://example.test/dir/page.html", "page.html"},
      {"query kept", "", "http://example.test/get.php?file=a", "get.php?file=a"},
      {"content location wins", "/files/real.txt", "http://example.test/x", "real.txt"},
      {"content location with backslash", "docs\\real.txt", "http://example.test/x", "real.txt"},
      {"content location with colon", "urn:thing", "http://example.test/x", "thing"},
      {"blank content location", "   ", "http://example.test/a.txt", "a.txt"},
      {"URL ending in slash", "", "http://example.test:8080/dir/", "http___example.test_8080_dir_"},
      {"every replaced character", "", "h\"%*+:<>?\\^|/", "h____________"},
      {"other bytes kept", "", "http://h/\xc3\xa9 x/", "http___h_\xc3\xa9 x_"},
      // Names that would step out of the target folder are not used.
      {"dot-dot location", "/files/..", "http://example.test/a.txt", "a.txt"},
      {"dot location", ".", "http://example.test/a.txt", "a.txt"},
      {"dot-dot URL", "", "http://example.test/a/..", "http___example.test_a_.."},
      {"NUL in location", std::string("a\0b", 3), "http://example.test/a.txt", "a.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResponseFileName(c.contentLocation, c.url), c.want) << c.name;
}

// ParseHttpDate accepts three layouts: day-comma-date, long day name with a dashed two-digit year,
// and the form with the year last. It also accepts blanks around the text and any letter case. The
// fields come back as written, so a "+0200" zone leaves 12:45:26 unchanged and the last value
// stays 0.
TEST(HttpText, HttpDatesAsTheyAreWritten) {
  const struct {
    const char* text;
    support::TDateTime want;
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", {1994, 11, 6, 8, 49, 37, 0}},
      {"Sunday, 06-Nov-94 08:49:37 GMT", {1994, 11, 6, 8, 49, 37, 0}},
      {"Sun Nov  6 08:49:37 1994", {1994, 11, 6, 8, 49, 37, 0}},
      {"  Wed, 29 Feb 2012 23:59:59 GMT ", {2012, 2, 29, 23, 59, 59, 0}},
      {"Mon, 01-Jan-24 00:00:00 GMT", {2024, 1, 1, 0, 0, 0, 0}},  // two-digit year through the window
      {"Tue, 15 Nov 1994 12:45:26 +0200", {1994, 11, 15, 12, 45, 26, 0}},  // the zone is not applied
      {"sat, 01 jan 2000 10:00:00 gmt", {2000, 1, 1, 10, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto got = ParseHttpDate(c.text);
    // ASSERT rather than EXPECT, so the next line never reads an empty optional.
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(*got, c.want) << c.text;
  }
  // Texts that are refused: an impossible day (31 Feb), an unknown month, hour 25, a one-digit
  // hour or missing seconds, a negative day, and either dashed or year-last form without its year.
  for (const char* bad : {"", "yesterday", "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Foo 1994 08:49:37 GMT",
                          "Sun, 06 Nov 1994 25:00:00 GMT", "Sun, 06 Nov 1994 8:49 GMT", "Sun, -6 Nov 1994 08:49:37 GMT",
                          "Sunday, 06-Nov 08:49:37 GMT", "Sun Nov 6 08:49:37"})
    EXPECT_FALSE(ParseHttpDate(bad).has_value()) << bad;
}

// FindQuotedReferences matches the marker in any letter case and takes the value up to the next
// '"'. A last value with no closing quote is dropped, and order, duplicates, line breaks and
// relative paths are kept. Searching resumes just after the marker, not after the value. So in
// href="href="inner" the first value is "href=" and the marker found inside it gives "inner".
TEST(HttpText, QuotedReferences) {
  using V = std::vector<std::string>;
  const struct {
    const char* name;
    std::string text;
    const char* marker;
    V want;
  } cases[] = {
      {"three links, one in capitals",
       R"(<a href="one.html">1</a> <A HREF="Two.html">2</A> <a Href="http://x.test/3">3</a>)", "href=\"",
       V{"one.html", "Two.html", "http://x.test/3"}},
      {"last one unclosed", R"(<a href="a.html"> <a href="b.html">  <a href="broken)", "href=\"", V{"a.html", "b.html"}},
      {"duplicates kept, relative left alone", R"(<a href="../x">x</a><a href="../x">)", "href=\"", V{"../x", "../x"}},
      {"single quotes and bare values not found", "<a href='a'><a href=b><a href = \"c\">", "href=\"", V{}},
      {"the search goes on inside an item", R"(<a href="href="inner">)", "href=\"", V{"href=", "inner"}},
      {"empty value", R"(<img src="">)", "src=\"", V{""}},
      {"sources", "<img SRC=\"a.png\">\r\n<script src=\"b\r\n.js\"></script>", "src=\"", V{"a.png", "b\r\n.js"}},
      {"nothing", "plain text", "src=\"", V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(FindQuotedReferences(c.text, c.marker), c.want) << c.name;
}

}  // namespace
