#include "editor/qt/editor_start.h"

#include <QApplication>
#include <cstdio>

#include "editor/core/connection_lists.h"
#include "editor/core/editor_settings.h"
#include "editor/qt/main_window.h"
#include "editor/qt/scripting_frame.h"
#include "editor/qt/splash_window.h"

namespace editor_qt {

std::string SettingsFile() { return editor::MakeEditorFolders().SettingsFile; }

int RunEditor(int argc, char** argv, const std::string& file, const std::string& version) {
  QApplication app(argc, argv);
  auto* splash = new TSplashWindow(version);
  splash->ShowNow();
  QApplication::setApplicationDisplayName("Oltavo 3.0");
  QApplication::setApplicationName("oltavo");
  // The connection lists live as long as the application; only the browse history is
  // written back. A list that cannot be read must not stop the editor.
  editor::TConnectionLists lists(editor::MakeEditorFolders().Data);
  for (const std::string& problem : lists.Problems()) std::fprintf(stderr, "oltavo: %s\n", problem.c_str());
  TfrmOltavoMain window(version, SettingsFile(), splash);
  window.show();
  if (!file.empty()) window.Frame().LoadFile(file);
  const int code = app.exec();
  if (auto saved = lists.SaveBrowse(); !saved)
    std::fprintf(stderr, "oltavo: %s\n", saved.Error().Message.c_str());
  return code;
}

}  // namespace editor_qt
