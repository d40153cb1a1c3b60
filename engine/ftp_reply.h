#pragma once
// Reading replies on the FTP control connection: received bytes are cut into lines at CR LF
// (only CR LF ends a line; a lone CR or LF is part of the line), and the lines of a
// multi-line reply («220-Welcome» ... «220 Ready») are folded into the one final line that the
// waiting step receives. Any bytes are accepted; a line that never ends is bounded.
// Tests: tests/engine/ftp_reply_test.cpp; fuzzed by tests/fuzz/ftp_reply_fuzz.cpp
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class TFtpReplyReader {
 public:
  // Longer than any reply line a server sends; more without a CR LF is a hostile server.
  static constexpr std::size_t kMaxPending = 64 * 1024;

  enum class TLine {
    Ignored,  // empty, or inside an open multi-line reply
    Opens,    // «nnn-...»: a multi-line reply begins
    Final,    // the reply line the waiting step judges
  };

  // Adds received bytes; false when the part without a CR LF grew past kMaxPending.
  bool Append(std::string_view bytes);
  // Takes the next complete line without its CR LF; false when none is complete.
  bool NextLine(std::string& line);
  // What `line` means for the reply being read; opens and closes multi-line replies.
  TLine Classify(std::string_view line);
  // Forgets buffered bytes and an open multi-line reply (a new connection).
  void Reset();

  const std::string& MultiLineCode() const { return multiLineCode_; }
  std::size_t Pending() const { return buffer_.size() - start_; }

 private:
  std::string buffer_;
  std::size_t start_ = 0;  // where the unread part of buffer_ begins
  std::string multiLineCode_;
};

// The number in the first three characters of a reply, 0 when they are not all digits.
int ReplyValue(std::string_view reply);
// The class of a reply: its first character ('1' to '5'), NUL for an empty one.
inline char First(std::string_view reply) { return reply.empty() ? '\0' : reply.front(); }

}  // namespace engine
