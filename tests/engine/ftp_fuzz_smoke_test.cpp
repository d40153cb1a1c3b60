// The FTP session's fuzz body (tests/fuzz/ftp_session_body.h) on a fixed set of
// pseudo-random server conversations, so that every build, also without libFuzzer, feeds
// hostile replies through the login and command steps. Deterministic.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/ftp_session_body.h"

namespace {

// Reply fragments, well-formed ones and broken ones: a lone CR or LF, a NUL byte, a high byte, a
// 227 with an out-of-range number or empty fields, and multi-line openers never closed.
const std::vector<std::string> kReplies = {
    "220 ready\r\n", "220-a\r\n", "220 NetTerm FTP server\r\n", "331 pw\r\n", "332 acct\r\n",
    "230 in\r\n", "215 UNIX\r\n", "215 VMS MultiNet\r\n", "350 ok\r\n", "500 no\r\n",
    "257 \"/a\\b\"\r\n", "257-\"/x\"\r\n", "257 \"C:\\pub\"\r\n", "250 ok\r\n", "221 bye\r\n",
    "550 no\r\n", "200 ok\r\n", "227 Entering Passive Mode (1,2,3,4,5,6)\r\n",
    "227 x (1,2,3,4,256,1)\r\n", "227 (,,,,,)\r\n", "213 100\r\n", "150 go (9 bytes)\r\n",
    "226 ok\r\n", "\r\n", "\n", "\r", "\"", "2", "-", std::string(1, '\0'), "\xff",
};

}  // namespace

TEST(FtpFuzzSmoke, SessionStepsTakeAnyReply) {
  // A fixed seed makes the 3000 inputs the same on every run, so a failure can be replayed.
  std::mt19937 rng(4242);
  for (int i = 0; i < 3000; ++i) {
    std::string input;
    // Two random leading bytes start every input, before any record.
    input += static_cast<char>(rng() % 256);
    input += static_cast<char>(rng() % 256);
    const int records = 1 + static_cast<int>(rng() % 30);
    for (int r = 0; r < records; ++r) {
      // About one record in six is a single byte in 0xC0..0xCC with no text after it.
      if (rng() % 6 == 0) {
        input += static_cast<char>(0xC0 + rng() % 13);
        continue;
      }
      std::string text;
      const int parts = 1 + static_cast<int>(rng() % 3);
      for (int p = 0; p < parts; ++p) text += kReplies[rng() % kReplies.size()];
      // One time in four, a random byte is inserted at a random place, the end included.
      if (rng() % 4 == 0) text.insert(rng() % (text.size() + 1), 1, static_cast<char>(rng() % 256));
      text = text.substr(0, 0xC0);
      // Text is cut to at most 0xC0 bytes and is never empty, since every fragment has at least
      // one byte. So this length byte, size - 1, lies in 0..0xBF and never equals a lone byte from
      // the branch above.
      input += static_cast<char>(text.size() - 1);
      input += text;
    }
    fuzz::FuzzFtpSession(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
}
