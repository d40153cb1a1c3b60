// What DATA sends: line ends made CR LF, a "." opening a line doubled, the closing "." line.
#include <gtest/gtest.h>

#include "mail/smtp_client.h"

namespace {

// SmtpDataBlock makes every line end in CR LF, adds a dot before each line that opens with one,
// and appends the "." terminator. An unterminated last line gets its CR LF first, and an empty
// message becomes the terminator alone.
TEST(SmtpData, LineEndsAndDotStuffing) {
  const struct {
    const char* name;
    std::string message, expected;
  } cases[] = {
      {"plain lines", "a\r\nb\r\n", "a\r\nb\r\n.\r\n"},
      {"a line holding only a dot", "a\r\n.\r\nb\r\n", "a\r\n..\r\nb\r\n.\r\n"},
      {"a dot opening a line", ".hidden\r\n..two\r\n", "..hidden\r\n...two\r\n.\r\n"},
      {"a dot inside a line", "a.b .\r\n", "a.b .\r\n.\r\n"},
      {"the first line", ".", "..\r\n.\r\n"},
      {"bare LF and CR become CR LF", "a\nb\rc", "a\r\nb\r\nc\r\n.\r\n"},
      {"a dot after a bare LF", "a\n.\n", "a\r\n..\r\n.\r\n"},
      {"the last line gets its end", "a", "a\r\n.\r\n"},
      {"empty lines", "\r\n\r\n", "\r\n\r\n.\r\n"},
      {"nothing", "", ".\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(mail::SmtpDataBlock(c.message), c.expected) << c.name;
}

}  // namespace
