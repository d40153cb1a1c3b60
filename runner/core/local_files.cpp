/*
 * Resolves local names against the current folder and tests them against the file system, with *
 * and ? allowed in the last component. Every query goes through FindFirst, which either checks one
 * literal path or walks the folder with fnmatch. It hands each hit to a callback that decides
 * whether to stop. MatchingEntries collects every hit by never stopping, while the existence and
 * size tests stop at the first hit they accept. File system errors are passed as error codes and
 * count as no match.
 */
#include "runner/core/local_files.h"

#include <fnmatch.h>

#include <filesystem>
#include <functional>

#include "runner/core/variables.h"
#include "support/text.h"

namespace runner {

namespace fs = std::filesystem;

namespace {

// * and ? are the only wildcards; fnmatch's brackets and backslash are ordinary characters here.
std::string FnmatchPattern(std::string_view mask) {
  std::string out;
  for (char c : mask) {
    // With the backslash escape, "a[1].txt" matches only that exact name instead of a character
    // class.
    if (c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Visits the entries that match `path` until `accept` returns true; returns whether one did.
bool FindFirst(std::string path, const std::function<bool(const fs::path&)>& accept) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Trailing slashes are dropped so the last component is the name; "/" alone stays, since the
  // loop stops at one character.
  if (path.empty()) return false;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::error_code ec;
  if (name.find_first_of("*?") == std::string::npos) {
    const fs::file_status st = fs::symlink_status(path, ec);
    // symlink_status does not follow links, so a dangling link still counts as existing.
    return !ec && st.type() != fs::file_type::not_found && accept(path);
  }
  // A mask without any folder is looked for in the process working directory.
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string pattern = FnmatchPattern(name);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (fnmatch(pattern.c_str(), entry.c_str(), 0) == 0 && accept(it->path())) return true;
  }
  return false;
}

bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

std::vector<std::string> MatchingEntries(const std::string& path) {
  std::vector<std::string> entries;
  FindFirst(path, [&](const fs::path& p) {
    entries.push_back(p.string());
    // Returning false keeps the walk going through every match.
    return false;
  });
  return entries;
}

std::string MakeLocalPath(std::string_view text, std::string_view currentLocalDir) {
  std::string t = support::Trim(text);
  if (t.find('/') != std::string::npos) return t;
  std::string dir(currentLocalDir);
  // With currentLocalDir "/" the result is "/job"; with "/home/a" it is "/home/a/job".
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir + t;
}

std::string CurrentLocalDir(const TVariableStore& vars) {
  std::string dir = vars.GetVar("CurrentLocalDir");
  if (dir.empty()) {
    std::error_code ec;
    // If current_path fails, ec is set and an empty path comes back, so the result is empty.
    dir = fs::current_path(ec).string();
  }
  return dir;
}

bool LocalExists(const std::string& path, const TWriteLine& write) {
  const bool found = FindFirst(path, [](const fs::path&) { return true; });
  write(TranscriptKind::trExecution, found ? "   ---> Local file \"" + path + "\" exists!"
                                           : "   ---> No Local file \"" + path + "\"!");
  return found;
}

bool LocalDirExists(const std::string& path, const TWriteLine& write) {
  // is_directory follows links, so a link to a folder counts as a folder here.
  const bool found = FindFirst(path, IsDir);
  write(TranscriptKind::trExecution, found ? "   ---> Local directory \"" + path + "\" exists!"
                                           : "   ---> No Local directory \"" + path + "\"!");
  return found;
}

long long LocalFileSize(const std::string& path) {
  long long size = -1;
  FindFirst(path, [&size](const fs::path& p) {
    std::error_code ec;
    // Entries that are not regular files are skipped, so the walk goes on to the next match;
    // is_regular_file follows links.
    if (!fs::is_regular_file(p, ec)) return false;
    const auto bytes = fs::file_size(p, ec);
    if (ec) return false;
    size = static_cast<long long>(bytes);
    return true;
  });
  return size;
}

}  // namespace runner
