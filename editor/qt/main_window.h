#pragma once
// The editor's main window: the view bar (Editor, Reference) with its minimise strip, the
// gradient caption over the two pages (the script editing frame and the command reference),
// the status bar and the main menu, whose enabled states are worked out each time a menu
// opens. Placement and the strip's state are kept in the editor settings file. Closing the
// window is File, Exit: unsaved script text is asked about, and Cancel keeps the window open.
// Tests: tests/editor_qt/main_window_test.cpp, tests/editor_qt/real_x_server_test.cpp
#include <QMainWindow>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QWidget;

namespace editor {
class TAppOptions;
}

namespace editor_qt {

class TframScripting;
class TfrmReferenceGuide;
class TGradientCaption;
class TSplitterStrip;
class TSplashWindow;
class TViewBar;

class TfrmOltavoMain : public QMainWindow {
 public:
  // `settingsFile`: the editor settings file; `splash` (may be null) is closed after the first
  // show.
  TfrmOltavoMain(const std::string& version, const std::string& settingsFile, TSplashWindow* splash = nullptr);
  ~TfrmOltavoMain() override;

  TframScripting& Frame() { return *frame_; }
  // 0 Editor, 1 Reference.
  void ActivateView(int tag);
  int ActiveView() const;
  // Recomputes the enabled states of every menu (also done when a menu opens).
  void UpdateMenus();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();
  void BuildMenus();  // main_menus.cpp
  void FirstShow();
  void SaveState();
  void ShowAbout();
  // The command reference (main_reference.cpp): shown at once when it is there, else fetched
  // from the add-on location when one is configured.
  QWidget* MakeReferenceGuide(QWidget* parent);
  void ShowReference();
  void ShowUpgradeNote();
  QAction* Item(QMenu* menu, const QString& name, const QString& caption, void (TfrmOltavoMain::*slot)() = nullptr);
  void FrameCommand(QAction* action, void (TframScripting::*command)());
  void EditorCall(QAction* action, void (QPlainTextEdit::*call)());

  std::string version_;
  std::string settingsFile_;
  TSplashWindow* splash_;
  // The options store, loaded once per window (its e-mail address fills the template).
  std::unique_ptr<editor::TAppOptions> options_;
  bool shown_ = false;
  bool closed_ = false;
  bool associated_ = false;  // .ftp files run our runner (System menu)
  QWidget* buttonBar_ = nullptr;
  TViewBar* viewBar_ = nullptr;
  TSplitterStrip* splitter_ = nullptr;
  TGradientCaption* caption_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  TframScripting* frame_ = nullptr;
  TfrmReferenceGuide* reference_ = nullptr;
};

}  // namespace editor_qt
