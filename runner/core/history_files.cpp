/*
 * Derives the two history file names from a script path by replacing the extension of its last
 * component, and rotates them before a run. Rotation deletes the old copy first, then renames the
 * current one, if present, to the old name.
 */
#include "runner/core/history_files.h"

#include <cstdio>
#include <unistd.h>

namespace runner {

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ChangeFileExt(const std::string& path, const std::string& extension) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "a.b/job" becomes "a.b/job.History.txt".
  if (dot == std::string::npos || dot < nameStart) return path + extension;
  return path.substr(0, dot) + extension;
}

std::string HistoryFileName(const std::string& scriptPath) {
  return ChangeFileExt(scriptPath, ".History.txt");
}

std::string OldHistoryFileName(const std::string& scriptPath) {
  return ChangeFileExt(scriptPath, ".History.old");
}

void RotateHistory(const std::string& logFileName, const std::string& oldLogFileName) {
  ::unlink(oldLogFileName.c_str());
  if (::access(logFileName.c_str(), F_OK) == 0) std::rename(logFileName.c_str(), oldLogFileName.c_str());
}

}  // namespace runner
