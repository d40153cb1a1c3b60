/*
 * Creates the Qt application and shows the splash before the main window is built, so the splash
 * stands during construction. The splash is handed to the window, which closes it on its first
 * show.
 */
#include "editor/qt/editor_start.h"

#include <QApplication>

#include "editor/qt/main_window.h"
#include "editor/qt/scripting_frame.h"
#include "editor/qt/splash_window.h"
#include "editor/core/editor_settings.h"

namespace editor_qt {

std::string SettingsFile() { return editor::MakeEditorFolders().SettingsFile; }

int RunEditor(int argc, char** argv, const std::string& file, const std::string& version) {
  QApplication app(argc, argv);
  auto* splash = new TSplashWindow(version);
  splash->ShowNow();
  QApplication::setApplicationDisplayName("Oltavo 3.0");
  QApplication::setApplicationName("oltavo");
  TfrmOltavoMain window(version, SettingsFile(), splash);
  window.show();
  // An empty path leaves the editor empty; a given file is loaded only after the window is
  // visible.
  if (!file.empty()) window.Frame().LoadFile(file);
  return app.exec();
}

}  // namespace editor_qt
