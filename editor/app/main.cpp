// oltavo: the script editor. "--version" and the modes of tool_commands.h (--register,
// --unregister, --build-exe) work without a display; anything else opens the main window.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "editor/core/editor_version.h"
#include "editor/core/tool_commands.h"
#include "editor/qt/editor_start.h"
#include "editor_app/version.h"

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--version") {
    std::printf("%s\n", editor::VersionLine(OLTAVO_VERSION).c_str());
    return 0;
  }
  // Before any QApplication exists: these need no display.
  if (auto code = editor::RunToolCommand(first, std::vector<std::string>(argv + (argc > 1 ? 2 : 1), argv + argc),
                                         std::cout, std::cerr))
    return *code;
  return editor_qt::RunEditor(argc, argv, first, OLTAVO_VERSION);
}
