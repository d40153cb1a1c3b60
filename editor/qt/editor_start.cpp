#include "editor/qt/editor_start.h"

#include <QApplication>
#include <QMainWindow>

namespace editor_qt {

int RunEditor(int argc, char** argv, const std::string& file, const std::string& version) {
  (void)file;
  (void)version;
  QApplication app(argc, argv);
  QMainWindow window;
  window.show();
  return app.exec();
}

}  // namespace editor_qt
