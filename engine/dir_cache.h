#pragma once
// The directory cache: the entries of every unfiltered listing, kept in two text files per
// server, user, port and directory under the home folder's DirCache/ ("d" for directories,
// "f" for files), so that a listing can be answered without asking the server again.
// Files are replaced atomically; a failure to read or write only means asking the server.
// Tests: tests/engine/dir_cache_test.cpp, fuzzing of the reader in tests/fuzz/.
#include <string>
#include <string_view>

#include "engine/file_info.h"
#include "support/date_time.h"

namespace engine {

// The cache folder with a trailing "/", created when missing.
std::string CacheFolder();

// The name part: «srv[21]--pub-docs» for an anonymous login ("ftp" or "anonymous", any
// case), «srv[21]-(joe)--pub-docs» for user joe. "/" becomes "-" and ":" becomes "~"; every
// other character that could make two keys meet («-», «~», «%», brackets, parentheses,
// «\», «"», «*», «?», control codes) is written as %XX, so no two directories share a file.
std::string CacheKey(std::string_view Server, std::string_view Username,
                     std::string_view Directory, int Port);
// Full path of the directory list (IsDirList) or file list of a directory.
std::string CacheFileName(std::string_view Server, std::string_view Username,
                          std::string_view Directory, int Port, bool IsDirList);

// Writes the list (count, then six lines per entry, CR LF ends) under a temporary name and
// renames it over FileName. A list with a CR or LF inside a field cannot be written back
// faithfully: it is not cached, and an older file of that name is removed.
bool SaveCacheList(const std::string& FileName, const TMFtpFileInfoList& List);

// Loads the file when it is fresh: ExpireDays < 1 accepts any age; otherwise a file last
// written on day D serves through day D + ExpireDays - 1 (local dates). List is replaced
// only when the whole file was read.
bool LoadCacheList(const std::string& FileName, TMFtpFileInfoList& List, int ExpireDays,
                   const support::TDateTime& Today);
bool LoadCacheList(const std::string& FileName, TMFtpFileInfoList& List, int ExpireDays);

// Reads the text of a cache file; false when it is not complete and well formed.
bool ReadCacheText(std::string_view Text, TMFtpFileInfoList& List);

// Removes both files of a directory (after it was removed on the server); missing files are
// no error.
void DeleteCacheFiles(std::string_view Server, std::string_view Username,
                      std::string_view Directory, int Port);

}  // namespace engine
