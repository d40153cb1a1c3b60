// The line-end conversion of ASCII transfers, fed in chunks: CR LF split across two reads,
// a lone CR, a CR LF already in an upload's source, and every split point of one text giving
// the same result as the whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ascii_lines.h"

using engine::TAsciiReceiver;
using engine::TAsciiSender;

namespace {

// Received feeds the chunks in order and collects each call's output. Finish then yields a CR that
// was held back at the end of the last chunk, which is how "one\r" at the very end comes back as
// "one\r".
std::string Received(const std::vector<std::string>& chunks) {
  TAsciiReceiver receiver;
  std::string all, out;
  for (const std::string& chunk : chunks) {
    receiver.Convert(chunk.data(), chunk.size(), out);
    all += out;
  }
  receiver.Finish(out);
  return all + out;
}

// Sent makes no closing call. The sender remembers a CR that ended the previous chunk, so the LF
// starting the next chunk gets no second CR, as the "CR at a chunk's end" case shows.
std::string Sent(const std::vector<std::string>& chunks) {
  TAsciiSender sender;
  std::string all, out;
  for (const std::string& chunk : chunks) {
    sender.Convert(chunk.data(), chunk.size(), out);
    all += out;
  }
  return all;
}

struct TCase {
  const char* name;
  std::vector<std::string> chunks;
  std::string expected;
};

}  // namespace

// Only a CR directly before an LF is dropped. For example, CR CR LF gives CR LF, and the one-byte
// chunks CR, CR, LF, LF give CR LF LF.
TEST(AsciiLines, DownloadStoresLf) {
  const std::vector<TCase> cases = {
      {"CR LF", {"one\r\ntwo\r\n"}, "one\ntwo\n"},
      {"bare LF kept", {"one\ntwo"}, "one\ntwo"},
      {"lone CR kept", {"a\rb\r"}, "a\rb\r"},
      {"CR CR LF", {"a\r\r\n"}, "a\r\n"},
      {"CR at a chunk's end, LF next", {"one\r", "\ntwo"}, "one\ntwo"},
      {"CR at a chunk's end, no LF next", {"one\r", "two"}, "one\rtwo"},
      {"CR at the very end", {"one\r"}, "one\r"},
      {"empty chunk between CR and LF", {"one\r", "", "\n"}, "one\n"},
      {"chunks of one byte", {"\r", "\r", "\n", "\n"}, "\r\n\n"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Received(c.chunks), c.expected) << c.name;
}

TEST(AsciiLines, UploadSendsCrLf) {
  const std::vector<TCase> cases = {
      {"LF", {"one\ntwo\n"}, "one\r\ntwo\r\n"},
      {"CR LF stays", {"one\r\ntwo\r\n"}, "one\r\ntwo\r\n"},
      {"lone CR kept", {"a\rb"}, "a\rb"},
      {"LF LF", {"\n\n"}, "\r\n\r\n"},
      {"CR at a chunk's end, LF next", {"one\r", "\ntwo"}, "one\r\ntwo"},
      {"LF at a chunk's start after text", {"one", "\n"}, "one\r\n"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Sent(c.chunks), c.expected) << c.name;
}

// wire and file are the same text with the two kinds of line ends. Splits at 0 and at the full
// size give an empty first or second chunk. Uploads are compared with the unsplit result rather
// than with a fixed string.
TEST(AsciiLines, EverySplitPointGivesTheWholeResult) {
  const std::string wire = "a\r\nb\rc\r\r\n\nd\r";
  const std::string file = "a\nb\rc\r\n\nd\r";
  for (size_t i = 0; i <= wire.size(); ++i) {
    EXPECT_EQ(Received({wire.substr(0, i), wire.substr(i)}), file) << "split at " << i;
  }
  for (size_t i = 0; i <= file.size(); ++i) {
    EXPECT_EQ(Sent({file.substr(0, i), file.substr(i)}), Sent({file})) << "split at " << i;
  }
}
