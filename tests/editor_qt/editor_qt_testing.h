#pragma once
// Helpers for the editor's window tests (Qt's offscreen platform): one QApplication per test
// program, a main window over a temporary home folder, and answers to modal boxes and
// dialogs, given before the call that opens them.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "editor/qt/editor_start.h"
#include "editor/qt/main_window.h"
#include "editor/qt/scripting_frame.h"
#include "support/ini_file.h"
#include "test_support/qt_app.h"
#include "test_support/temp_dir.h"

namespace editor_testing {

inline QApplication& App() { return testing_support::QtApp(); }

// Once a modal window is up, calls `answer` with it (from Qt's loop, inside the modal call).
inline void WhenModal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer(&App());
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    answer(modal);
  });
  timer->start();
}

// Answers the next message box with `button`; its text goes to `seen` when given.
inline void AnswerBox(QMessageBox::StandardButton button, std::string* seen = nullptr,
                      std::function<void()> then = nullptr) {
  WhenModal([=](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
      modal->close();
      return;
    }
    if (seen != nullptr) *seen = box->text().toStdString();
    if (then) then();
    box->button(button)->click();
  });
}

// Answers the next file dialog with `path`, or cancels it when `path` is empty.
inline void AnswerFileDialog(const std::string& path) {
  WhenModal([=](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr || path.empty()) {
      modal->close();
      return;
    }
    dialog->selectFile(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own, through QDialog's public one
  });
}

// A main window over a fresh home folder, shown.
struct TEditorWindow {
  testing_support::TTempDir dir;
  std::string settings = editor_qt::SettingsFile();  // after dir: below its home folder
  std::unique_ptr<editor_qt::TfrmOltavoMain> window;

  TEditorWindow() {
    // The association prompt at the first show has its own tests (association_test.cpp).
    (void)support::TIniFile(settings).WriteBool("Dialogs", "FileAssociations", false);
    Open();
  }
  void Open() {
    App();
    window = std::make_unique<editor_qt::TfrmOltavoMain>("9.9", settings);
    window->show();
    QApplication::processEvents();
  }
  editor_qt::TframScripting& Frame() { return window->Frame(); }
  std::string Scripts() const { return dir.Str() + "/home/Scripts"; }
};

}  // namespace editor_testing
