// The control connection's reply reader: lines end only at CR LF, multi-line replies fold
// into their final line, and an endless line is bounded.
#include "engine/ftp_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The final lines that the chunks make, in order.
std::vector<std::string> Finals(const std::vector<std::string>& chunks) {
  TFtpReplyReader reader;
  std::vector<std::string> finals;
  for (const std::string& chunk : chunks) {
    EXPECT_TRUE(reader.Append(chunk));
    std::string line;
    while (reader.NextLine(line)) {
      if (reader.Classify(line) == TFtpReplyReader::TLine::Final) finals.push_back(line);
    }
  }
  return finals;
}

}  // namespace

TEST(FtpReply, FoldsAndSplitsReplies) {
  struct TCase {
    std::string name;
    std::vector<std::string> chunks;
    std::vector<std::string> finals;
  };
  const std::vector<TCase> cases = {
      {"one line", {"220 hi\r\n"}, {"220 hi"}},
      {"multi-line", {"220-a\r\n220-b\r\n331-c\r\n220x\r\n220 end\r\n"}, {"220 end"}},
      {"split anywhere",
       {"2", "20-a\r", "\n220", " en", "d\r\n2", "30 ok\r\n"},
       {"220 end", "230 ok"}},
      {"not ended yet", {"220 hi"}, {}},
      {"lone LF and CR stay in the line", {"331 a\nb\rc\r\n"}, {"331 a\nb\rc"}},
      {"empty lines ignored", {"\r\n\r\n200 ok\r\n"}, {"200 ok"}},
      {"short lines are final", {"22\r\n-\r\nabc-\r\n"}, {"22", "-"}},
      {"NUL bytes kept", {std::string("200 a\0b\r\n", 9)}, {std::string("200 a\0b", 7)}},
      {"two replies in one chunk", {"200 a\r\n250 b\r\n"}, {"200 a", "250 b"}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Finals(c.chunks), c.finals) << c.name;
  }
}

TEST(FtpReply, BoundsALineThatNeverEnds) {
  TFtpReplyReader reader;
  const std::string chunk(32768, 'x');
  EXPECT_TRUE(reader.Append(chunk));
  EXPECT_TRUE(reader.Append(chunk));
  EXPECT_FALSE(reader.Append("x"));
  reader.Reset();
  EXPECT_EQ(reader.Pending(), 0u);
  EXPECT_TRUE(reader.Append("200 ok\r\n"));
}

TEST(FtpReply, ReplyValues) {
  EXPECT_EQ(ReplyValue("550 No"), 550);
  EXPECT_EQ(ReplyValue("200"), 200);
  EXPECT_EQ(ReplyValue("20"), 0);
  EXPECT_EQ(ReplyValue("2x0 odd"), 0);
  EXPECT_EQ(ReplyValue("-12 odd"), 0);
}
