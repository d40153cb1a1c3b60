#pragma once
// Local file names as statements give them and the local existence tests of IF conditions:
// a name without "/" lives in the current local folder; the last component may be a mask
// with * and ?.
// Tests: tests/runner/local_files_test.cpp
#include <string>
#include <string_view>
#include <vector>

#include "runner/core/transcript_sink.h"

namespace runner {

class TVariableStore;

// Trims; a text without "/" is placed in `currentLocalDir` (no second "/" after a root "/").
std::string MakeLocalPath(std::string_view text, std::string_view currentLocalDir);
// The folder relative names resolve against: the CurrentLocalDir variable (LOCAL-CD keeps it
// equal to the working directory), or the working directory while it is unset.
std::string CurrentLocalDir(const TVariableStore& vars);

// True when something matches `path` (files, folders, links; a mask in the last component is
// allowed). Writes "   ---> Local file Q path Q exists!" or "   ---> No Local file Q path Q!".
bool LocalExists(const std::string& path, const TWriteLine& write);
// As LocalExists, counting folders only, with "Local directory" in the lines.
bool LocalDirExists(const std::string& path, const TWriteLine& write);
// Every entry that matches `path` (a mask allowed in the last component), in directory order.
std::vector<std::string> MatchingEntries(const std::string& path);
// Size in bytes of the first file that matches `path`, or -1 when none does.
long long LocalFileSize(const std::string& path);

}  // namespace runner
