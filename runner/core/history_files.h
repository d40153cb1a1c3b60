#pragma once
// The history file next to the script ("job.History.txt") and the previous run's
// ("job.History.old"), rotated at the start of every run.
// Tests: tests/runner/history_files_test.cpp
#include <string>

namespace runner {

// The path with the extension of its file name part replaced (or, without one, appended).
std::string ChangeFileExt(const std::string& path, const std::string& extension);
std::string HistoryFileName(const std::string& scriptPath);     // ".History.txt"
std::string OldHistoryFileName(const std::string& scriptPath);  // ".History.old"
// Deletes the old file and renames the current one to it; failures are ignored.
void RotateHistory(const std::string& logFileName, const std::string& oldLogFileName);
// The file name part of a path.
std::string FileNamePart(const std::string& path);

}  // namespace runner
