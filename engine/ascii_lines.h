#pragma once
// Line ends of an ASCII transfer, converted as Unix FTP clients do: the wire carries CR LF
// (RFC 959's NVT-ASCII), the local file LF. A download stores CR LF as LF; an upload sends LF
// as CR LF and leaves a CR LF already in the file alone (no CR CR LF). A lone CR stays as it
// is in both directions. Both keep state across chunks: a CR at the end of one read may meet
// its LF at the start of the next.
// Tests: tests/engine/ascii_lines_test.cpp, ftp_transfer_ascii_test.cpp
#include <cstddef>
#include <string>

namespace engine {

// CR LF -> LF, for what a download receives.
class TAsciiReceiver {
 public:
  // `out` becomes the converted bytes; a CR at the end is held back for the next chunk.
  void Convert(const char* bytes, std::size_t count, std::string& out);
  // The data ended: `out` becomes a CR still held back (or nothing).
  void Finish(std::string& out);

 private:
  bool heldCr_ = false;
};

// LF -> CR LF, for what an upload sends.
class TAsciiSender {
 public:
  // `out` becomes the converted bytes.
  void Convert(const char* bytes, std::size_t count, std::string& out);

 private:
  bool afterCr_ = false;  // the last byte of the previous chunk was a CR
};

}  // namespace engine
