// Control-connection reply reader: CR LF lines and multi-line replies.
#include "engine/ftp_reply.h"

namespace engine {

bool TFtpReplyReader::Append(std::string_view bytes) {
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
  // Complete lines are taken before this matters; only an endless line reaches the bound.
  return buffer_.size() - start_ <= kMaxPending ||
         buffer_.find("\r\n", start_) != std::string::npos;
}

bool TFtpReplyReader::NextLine(std::string& line) {
  const size_t end = buffer_.find("\r\n", start_);
  if (end == std::string::npos) return false;
  line.assign(buffer_, start_, end - start_);
  start_ = end + 2;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return true;
}

TFtpReplyReader::TLine TFtpReplyReader::Classify(std::string_view line) {
  if (line.empty()) return TLine::Ignored;
  if (!multiLineCode_.empty()) {
    // Inside a multi-line reply only «code » closes it; RFC 959 lets the text lines in
    // between start with anything, even another code and "-".
    if (line.size() < 4 || line.substr(0, 3) != multiLineCode_ || line[3] != ' ') {
      return TLine::Ignored;
    }
  } else if (line.size() >= 4 && line[3] == '-') {
    multiLineCode_ = std::string(line.substr(0, 3));
    return TLine::Opens;
  }
  multiLineCode_.clear();
  return TLine::Final;
}

void TFtpReplyReader::Reset() {
  buffer_.clear();
  start_ = 0;
  multiLineCode_.clear();
}

int ReplyValue(std::string_view reply) {
  if (reply.size() < 3) return 0;
  int value = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (reply[i] < '0' || reply[i] > '9') return 0;
    value = value * 10 + (reply[i] - '0');
  }
  return value;
}

}  // namespace engine
