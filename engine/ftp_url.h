#pragma once
// ftp:// URLs as users type them on a command line: ftp://user:password@host:port/path.
// User, password and path are percent-decoded; the host is taken as written (an IPv6 address
// in brackets). As in RFC 1738 the path is relative to the login folder, one "%2F" at its
// start makes it absolute. Decoded text holding CR, LF or NUL is refused: it would split or cut
// an FTP command.
// Tests: tests/engine/ftp_tool_test.cpp
#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.h"

namespace engine {

struct TFtpUrl {
  bool HasUser = false;  // false: log in anonymously
  std::string User;
  std::string Password;
  std::string Host;
  std::uint16_t Port = 21;
  // The decoded path without the "/" that ends the host part: "pub/a.txt", "/etc/x" for
  // "%2Fetc/x", "" for the login folder.
  std::string Path;
  // Path split at its last "/": Directory ("" for the login folder, "/" for the root) and
  // FileName ("" when Path ends with "/").
  std::string Directory;
  std::string FileName;
};

[[nodiscard]] support::Result<TFtpUrl> ParseFtpUrl(std::string_view url);

}  // namespace engine
