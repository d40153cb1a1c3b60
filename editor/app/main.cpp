// oltavo: the script editor. "--version" and "--check" work without a display; anything else
// opens the main window.
#include <cstdio>
#include <string>

#include "editor/core/editor_version.h"
#include "editor/qt/editor_start.h"
#include "editor_app/version.h"

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--version") {
    std::printf("%s\n", editor::VersionLine(OLTAVO_VERSION).c_str());
    return 0;
  }
  return editor_qt::RunEditor(argc, argv, first, OLTAVO_VERSION);
}
