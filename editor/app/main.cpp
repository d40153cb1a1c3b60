// oltavo: the script editor. "--help", "--version", "--check" and the modes of tool_commands.h
// (--register, --unregister, --build-exe) work without a display; anything else opens the
// main window.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "editor/core/check_command.h"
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
  if (first == "--help" || first == "-h") {
    std::cout << editor::kUsageLine << '\n' << editor::kHelpText;
    return std::cout.flush() ? 0 : 1;
  }
  // Before any QApplication exists: these need no display.
  if (first == "--check")
    return editor::RunCheckCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  if (auto code = editor::RunToolCommand(first, std::vector<std::string>(argv + (argc > 1 ? 2 : 1), argv + argc),
                                         std::cout, std::cerr))
    return *code;
  if (first.starts_with("--")) {
    std::cerr << "oltavo: unknown option " << first << '\n' << editor::kUsageLine << '\n';
    return 2;
  }
  return editor_qt::RunEditor(argc, argv, first, OLTAVO_VERSION);
}
