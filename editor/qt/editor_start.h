#pragma once
// Starts the editor's windows: the Qt application, the splash, the main window (with a file
// loaded when one is given) and Qt's event loop. Returns the program's exit code.
// Tests: tests/editor_qt/real_x_server_test.cpp
#include <string>

namespace editor_qt {

// <home folder>/Data/oltavo.ini, the editor settings file.
std::string SettingsFile();

int RunEditor(int argc, char** argv, const std::string& file, const std::string& version);

}  // namespace editor_qt
