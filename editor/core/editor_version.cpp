/*
 * Formats the version line as the editor's name followed by the version.
 */
#include "editor/core/editor_version.h"

namespace editor {

std::string VersionLine(const std::string& version) { return "oltavo " + version; }

}  // namespace editor
