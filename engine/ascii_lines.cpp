/*
 * Each converter rewrites a chunk into `out` in one pass and keeps a single flag between calls, so
 * a CR LF split across chunks is converted like one inside a chunk.
 */
#include "engine/ascii_lines.h"

namespace engine {

void TAsciiReceiver::Convert(const char* bytes, std::size_t count, std::string& out) {
  out.clear();
  out.reserve(count + 1);
  std::size_t i = 0;
  // The held CR is dropped when this chunk starts with LF, else written as a lone CR; an empty
  // chunk keeps it held.
  if (heldCr_ && count > 0) {
    heldCr_ = false;
    if (bytes[0] != '\n') out.push_back('\r');
  }
  for (; i < count; ++i) {
    const char c = bytes[i];
    if (c != '\r') {
      out.push_back(c);
    } else if (i + 1 == count) {
      heldCr_ = true;  // its LF may be the first byte of the next chunk
    } else if (bytes[i + 1] != '\n') {
      out.push_back(c);
    }
  }
}

void TAsciiReceiver::Finish(std::string& out) {
  out.clear();
  if (heldCr_) out.push_back('\r');
  heldCr_ = false;
}

void TAsciiSender::Convert(const char* bytes, std::size_t count, std::string& out) {
  out.clear();
  out.reserve(count + count / 8 + 1);
  for (std::size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    // afterCr_ carries over chunks, so "\r" then "\n" sends no extra CR.
    if (c == '\n' && !afterCr_) out.push_back('\r');
    out.push_back(c);
    afterCr_ = c == '\r';
  }
}

}  // namespace engine
