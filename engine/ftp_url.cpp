// ftp:// URLs: scheme, user information, host and port, then the decoded path.
#include "engine/ftp_url.h"

#include <optional>

namespace engine {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

support::TError UrlError(const std::string& what) { return support::TError{0, "URL: " + what}; }

// The decoded text, or an error naming the part (`what`) that is malformed or unsafe.
support::Result<std::string> Decode(std::string_view text, const char* what) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) return UrlError(std::string("bad percent-escape in the ") + what);
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  if (out.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    return UrlError(std::string("the ") + what + " holds a CR, LF or NUL character");
  }
  return out;
}

std::optional<std::uint16_t> PortValue(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

bool CaseEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// host, [v6], host:port or [v6]:port into `url`.
support::Status ReadHostPort(std::string_view text, TFtpUrl& url) {
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return UrlError("unclosed [ in the host");
    url.Host = std::string(text.substr(1, close - 1));
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return UrlError("text after the ] of the host");
    if (!rest.empty()) port = rest.substr(1);
  } else {
    const size_t colon = text.rfind(':');
    url.Host = std::string(text.substr(0, colon));
    if (colon != std::string_view::npos) port = text.substr(colon + 1);
  }
  if (url.Host.empty()) return UrlError("no host");
  for (unsigned char c : url.Host) {
    if (c <= ' ' || c == 0x7f || c == '%') return UrlError("bad character in the host");
  }
  // "host:" keeps the default port, as browsers and curl read it.
  if (!port.empty()) {
    const std::optional<std::uint16_t> value = PortValue(port);
    if (!value) return UrlError("the port is not a number from 1 to 65535");
    url.Port = *value;
  }
  return {};
}

}  // namespace

support::Result<TFtpUrl> ParseFtpUrl(std::string_view text) {
  constexpr std::string_view kScheme = "ftp://";
  if (!CaseEqual(text.substr(0, kScheme.size()), kScheme)) {
    const size_t colon = text.find("://");
    return UrlError(colon == std::string_view::npos
                        ? "not an ftp:// URL"
                        : "scheme " + std::string(text.substr(0, colon)) + " is not supported");
  }
  text.remove_prefix(kScheme.size());
  const size_t slash = text.find('/');
  const std::string_view authority = text.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? "" : text.substr(slash + 1);

  TFtpUrl url;
  // The last "@" ends the user information, so an unescaped "@" in a password still works.
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view info = authority.substr(0, at);
    const size_t colon = info.find(':');
    auto user = Decode(info.substr(0, colon), "user name");
    if (!user) return user.Error();
    if (user.Value().empty()) return UrlError("empty user name");
    url.HasUser = true;
    url.User = std::move(user.Value());
    if (colon != std::string_view::npos) {
      auto password = Decode(info.substr(colon + 1), "password");
      if (!password) return password.Error();
      url.Password = std::move(password.Value());
    }
  }
  const support::Status host =
      ReadHostPort(at == std::string_view::npos ? authority : authority.substr(at + 1), url);
  if (!host) return host.Error();

  auto decoded = Decode(path, "path");
  if (!decoded) return decoded.Error();
  url.Path = std::move(decoded.Value());
  const size_t last = url.Path.rfind('/');
  if (last != std::string::npos) {
    url.Directory = last == 0 ? "/" : url.Path.substr(0, last);
    url.FileName = url.Path.substr(last + 1);
  } else {
    url.FileName = url.Path;
  }
  return url;
}

}  // namespace engine
