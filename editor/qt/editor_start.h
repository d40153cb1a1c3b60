#pragma once
// Starts the editor's windows: the Qt application, the main window (with a file loaded when
// one is given) and Qt's event loop. Returns the program's exit code.
#include <string>

namespace editor_qt {

int RunEditor(int argc, char** argv, const std::string& file, const std::string& version);

}  // namespace editor_qt
