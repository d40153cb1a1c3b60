// oltavo: the script editor. "--version" and "--check" work without a display; anything else
// opens the main window.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "editor/core/check_command.h"
#include "editor/core/editor_version.h"
#include "editor/qt/editor_start.h"
#include "editor_app/version.h"

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--version") {
    std::printf("%s\n", editor::VersionLine(OLTAVO_VERSION).c_str());
    return 0;
  }
  if (first == "--check")  // before any QApplication exists: no display needed
    return editor::RunCheckCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  if (first.starts_with("--")) {
    std::cerr << "oltavo: unknown option " << first << '\n' << editor::kUsageLine << '\n';
    return 2;
  }
  return editor_qt::RunEditor(argc, argv, first, OLTAVO_VERSION);
}
