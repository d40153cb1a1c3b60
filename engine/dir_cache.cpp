/*
 * Builds cache file names from server, port, user and directory, writes entry lists as line-based
 * text, and reads them back with an age check. CacheKey's escaping keeps its own separators
 * unambiguous. SaveCacheList refuses fields that contain line breaks, so ReadCacheText can split
 * on lines exactly. ReadCacheText fills a local list first, so a truncated file leaves the
 * caller's list unchanged.
 */
#include "engine/dir_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "support/home_folder.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace engine {

namespace {

// Escaped so they cannot be confused with the key's own separators or with the replacements for
// '/' and ':'; '%' is included so that every %XX stays unambiguous.
constexpr std::string_view kEscaped = "%-~[]()\\\"*?";

void AppendEscaped(std::string& key, std::string_view part) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : part) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/') {
      key.push_back('-');
    } else if (c == ':') {
      key.push_back('~');
    } else if (u < 0x20 || u == 0x7F || kEscaped.find(c) != std::string_view::npos) {
      key.push_back('%');
      // Each escaped byte becomes '%' plus the two uppercase hex digits of its unsigned value, so
      // '*' (0x2A) is written as %2A.
      key.push_back(kHex[u >> 4]);
      key.push_back(kHex[u & 15]);
    } else {
      key.push_back(c);
    }
  }
}

bool HasLineBreak(const MFtpFileInfo& e) {
  for (const std::string* field : {&e.FileName, &e.Attributes, &e.DateTime, &e.Size,
                                   &e.LinkTarget, &e.Description})
    if (field->find_first_of("\r\n") != std::string::npos) return true;
  return false;
}

std::string CacheText(const TMFtpFileInfoList& list) {
  // The first line is the entry count, then six fields per entry in this order; ReadCacheText
  // depends on the same order.
  std::string text = std::to_string(list.Count()) + "\r\n";
  for (int i = 0; i < list.Count(); ++i) {
    const MFtpFileInfo& e = list.Item(i);
    for (const std::string* field : {&e.FileName, &e.Attributes, &e.DateTime, &e.Size,
                                     &e.LinkTarget, &e.Description})
      text.append(*field).append("\r\n");
  }
  return text;
}

long long LocalDayOf(std::time_t t) {
  std::tm tm{};
  // On a conversion failure, day 0 is returned, so with an expiry set the file counts as stale.
  if (localtime_r(&t, &tm) == nullptr) return 0;
  return support::DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// Next line of a cache text (CR LF or LF ended); false at the end of the text.
bool NextLine(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  const size_t lf = text.find('\n');
  line = text.substr(0, lf);
  text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

}  // namespace

std::string CacheFolder() { return support::HomeSubfolder("DirCache") + "/"; }

std::string CacheKey(std::string_view Server, std::string_view Username,
                     std::string_view Directory, int Port) {
  std::string key;
  AppendEscaped(key, Server);
  key.append("[").append(std::to_string(Port)).append("]-");
  const std::string user = support::LowerCase(Username);
  if (user != "ftp" && user != "anonymous") {
    key.push_back('(');
    AppendEscaped(key, Username);
    key.append(")-");
  }
  AppendEscaped(key, Directory);
  return key;
}

std::string CacheFileName(std::string_view Server, std::string_view Username,
                          std::string_view Directory, int Port, bool IsDirList) {
  return CacheFolder() + CacheKey(Server, Username, Directory, Port) +
         (IsDirList ? ".cached" : ".cachef");
}

bool SaveCacheList(const std::string& FileName, const TMFtpFileInfoList& List) {
  for (int i = 0; i < List.Count(); ++i) {
    if (HasLineBreak(List.Item(i))) {
      ::unlink(FileName.c_str());
      return false;
    }
  }
  std::error_code ec;
  // The error is ignored here; a folder that could not be made shows up as the atomic replace
  // failing.
  std::filesystem::create_directories(std::filesystem::path(FileName).parent_path(), ec);
  return support::ReplaceFileAtomically(FileName, CacheText(List)).Ok();
}

bool ReadCacheText(std::string_view Text, TMFtpFileInfoList& List) {
  std::string_view line;
  long long count = 0;
  if (!NextLine(Text, line) || !support::TryParseInt(line, count) || count < 0) return false;
  TMFtpFileInfoList read;
  for (long long i = 0; i < count; ++i) {
    std::string_view f[6];
    for (auto& field : f)
      if (!NextLine(Text, field)) return false;
    // The fields come in saved order (name, attributes, date, size, link, description) and are
    // passed in Add's parameter order, so f[5] goes before f[4]. ExactTime is not stored, so every
    // read entry gets false.
    read.Add(f[0], f[1], f[5], f[4], f[3], f[2]);
  }
  List = std::move(read);
  return true;
}

bool LoadCacheList(const std::string& FileName, TMFtpFileInfoList& List, int ExpireDays,
                   const support::TDateTime& Today) {
  struct stat st {};
  if (::stat(FileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (ExpireDays >= 1) {
    const long long today = support::DaysFromCivil(Today.Year, Today.Month, Today.Day);
    // With ExpireDays 2, a file written on day 100 is accepted on days 100 and 101 and is stale
    // from day 102.
    if (LocalDayOf(st.st_mtime) + ExpireDays <= today) return false;
  }
  const auto text = support::ReadWholeFile(FileName);
  return text.Ok() && ReadCacheText(text.Value(), List);
}

bool LoadCacheList(const std::string& FileName, TMFtpFileInfoList& List, int ExpireDays) {
  return LoadCacheList(FileName, List, ExpireDays, support::NowLocal());
}

void DeleteCacheFiles(std::string_view Server, std::string_view Username,
                      std::string_view Directory, int Port) {
  for (bool dirs : {true, false})
    ::unlink(CacheFileName(Server, Username, Directory, Port, dirs).c_str());
}

}  // namespace engine
