// libFuzzer driver for the FTP session's reply reader and step machines; see
// ftp_session_body.h.
#include "tests/fuzz/ftp_session_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzFtpSession(data, size);
}
