// Remote path helpers and directory extraction from replies.
#include "engine/ftp_paths.h"

#include <algorithm>

namespace engine {

// Example: "/" with add false loses its slash and comes back as "/"; "/pub/" with add true stays
// "/pub/".
std::string AddSlash(std::string_view path, bool add) {
  std::string result(path);
  if (!result.empty() && result.back() == '/') result.pop_back();
  if (add) result += '/';
  return result.empty() ? "/" : result;
}

// Unlike AddSlash, an empty result stays empty: "\" with add false gives an empty string.
std::string AddBackslash(std::string_view path, bool add) {
  std::string result(path);
  if (!result.empty() && result.back() == '\\') result.pop_back();
  if (add) result += '\\';
  return result;
}

std::string StripSlashes(std::string_view path) {
  const auto stripBoth = [](std::string_view s, char c) {
    while (!s.empty() && s.back() == c) s.remove_suffix(1);
    while (!s.empty() && s.front() == c) s.remove_prefix(1);
    return s;
  };
  // Slashes are stripped before backslashes, so "\/a" keeps its slash: only the leading "\" goes,
  // leaving "/a".
  return std::string(stripBoth(stripBoth(path, '/'), '\\'));
}

std::string ToSlashes(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

std::string ToBackslashes(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    if (c == '/') c = '\\';
  }
  return result;
}

std::string RemotePathOf(std::string_view path) {
  const size_t last = path.find_last_of("/\\");
  if (last == std::string_view::npos) return {};
  // Example: "/pub/f.txt" gives "/pub", "/f" gives "/", and "f" gives an empty string.
  if (last == 0) return "/";
  return std::string(path.substr(0, last));
}

std::string RemoteNameOf(std::string_view path) {
  const size_t last = path.find_last_of("/\\");
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string QuotedDirectory(std::string_view reply) {
  const size_t first = reply.find('"');
  if (first == std::string_view::npos) return {};
  const size_t second = reply.find('"', first + 1);
  if (second == std::string_view::npos) return {};
  // For «257 "/pub" is current» the text between the quotes is "/pub".
  return ToSlashes(reply.substr(first + 1, second - first - 1));
}

std::string FromDriveForm(std::string_view directory) {
  if (!directory.empty() && directory.front() == '/') {
    // Example: «/C:/pub» drops three characters to «/pub»; «C:\pub» drops two to «\pub» and then
    // becomes «/pub». std::min keeps the start within the string, so a shorter input gives an
    // empty result instead of throwing.
    return std::string(directory.substr(std::min<size_t>(3, directory.size())));
  }
  return ToSlashes(directory.substr(std::min<size_t>(2, directory.size())));
}

bool HasLineBreak(std::string_view text) {
  // The explicit length 3 makes the NUL part of the searched set; the literal alone would end at
  // it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace engine
