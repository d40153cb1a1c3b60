#pragma once
// Where the editor finds the command reference the build writes (index.html and a page per
// statement): beside the program first (bin/../share/oltavo/reference, which is the build
// folder's layout and every install prefix's), then the system install path, then an add-on
// reference downloaded into the home folder's Help/reference.
// Tests: tests/editor/addon_install_test.cpp (ReferenceLocation)
#include <optional>
#include <string>
#include <vector>

namespace editor {

inline constexpr const char* kSystemReferenceFolder = "/usr/share/oltavo/reference";

// The folders looked at, in order.
std::vector<std::string> ReferenceFolders(const std::string& programFolder, const std::string& homeFolder);
// The first folder's index.html that exists as a regular file.
std::optional<std::string> FindReferenceIndex(const std::string& programFolder, const std::string& homeFolder);

}  // namespace editor
