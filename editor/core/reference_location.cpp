/*
 * Lists the folders where the reference may live and returns the first one whose index.html
 * exists, looking beside the program first, then the system folder, then the home folder.
 */
#include "editor/core/reference_location.h"

#include <filesystem>
#include <system_error>

namespace editor {

std::vector<std::string> ReferenceFolders(const std::string& programFolder, const std::string& homeFolder) {
  namespace fs = std::filesystem;
  // lexically_normal removes the "bin/.." step in the text only, so "/opt/x/bin" becomes
  // "/opt/x/share/oltavo/reference" without touching the disk.
  const fs::path beside = (fs::path(programFolder) / ".." / "share" / "oltavo" / "reference").lexically_normal();
  return {beside.string(), kSystemReferenceFolder, (fs::path(homeFolder) / "Help" / "reference").string()};
}

std::optional<std::string> FindReferenceIndex(const std::string& programFolder, const std::string& homeFolder) {
  for (const std::string& folder : ReferenceFolders(programFolder, homeFolder)) {
    const std::filesystem::path index = std::filesystem::path(folder) / "index.html";
    std::error_code ec;
    // An index that cannot be inspected counts as missing, and the search moves on to the next
    // folder.
    if (std::filesystem::is_regular_file(index, ec)) return index.string();
  }
  return std::nullopt;
}

}  // namespace editor
