#pragma once
// The script editing frame on the main window's Editor page: a toolbar, the list of script
// files of the working folder, the editor and a status strip that tells whether the text was
// changed. It is the window side of editor::TFrameCore, which holds the commands' rules (ask
// before losing changes, save, save as, load, delete, new documents); the frame shows the
// questions and dialogs the core asks for, colours the text, prints, checks the syntax, shows
// the history file and starts the runner.
// Tests: tests/editor_qt/scripting_frame_test.cpp, tests/editor_qt/main_window_test.cpp
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "editor/core/frame_ui.h"

class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QToolButton;

namespace editor {
class TFrameCore;
}

namespace editor_qt {

class TDropDownList;
class TScriptEdit;

class TframScripting : public QWidget, public editor::IFrameUi {
 public:
  TframScripting(const std::string& settingsFile, QWidget* parent);
  ~TframScripting() override;

  TScriptEdit* Editor() const { return editor_; }
  editor::TFrameCore& Core() { return *core_; }
  bool HasText() const;       // the text, trimmed, is not empty
  bool HasSelection() const;
  std::string WorkingFolder() const { return folder_; }
  // The options' e-mail address, the anonymous password of the "&Default settings" template.
  void SetEmailAddress(std::string address) { emailAddress_ = std::move(address); }

  // Commands (toolbar, menus).
  void NewEmpty();
  void NewFromTemplate();
  void NewFromWizard();
  void OpenWithDialog();
  bool LoadFile(const std::string& path);
  void Save();
  void SaveAs();
  void RemoveSelected();
  void ViewLog();
  void Print();
  void Help();
  void CheckSyntax();
  void Execute();
  void CompileToExe();
  void ChangeWorkingFolder();
  void Find();
  // Asks about unsaved changes; false when the user cancelled (the caller stops).
  bool AskSaveChanges();

  // The "ScriptEditor" section of the settings file: file list width and working folder.
  void RestoreSettings();
  void SaveSettings();

  // The main window's hooks: the help command shows the reference; the text or the selection
  // changed (menu states).
  std::function<void()> OnHelp;
  std::function<void()> OnStateChanged;

  // editor::IFrameUi
  std::vector<std::string> EditorLines() const override;
  void SetEditorLines(const std::vector<std::string>& lines) override;
  editor::TAnswer AskYesNoCancel(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  std::optional<std::string> ChooseSaveName(const std::string& folder) override;
  void ShowError(const std::string& text) override;
  void ShowInfo(const std::string& text) override;
  void ShowChanged(bool changed) override;
  void RefreshFileList(const std::string& file) override;

 private:
  void BuildToolbar(QWidget* bar);      // frame_menus.cpp
  void BuildMenus();                    // frame_menus.cpp
  void FillDropDowns();                 // frame_menus.cpp
  void ShowContextMenu(const QPoint& point);
  void AfterKeyTyped();
  void OnListSelection();
  void UpdateFileButtons();
  void SetWorkingFolder(const std::string& folder);
  std::string SelectedFile() const;

  std::string settingsFile_;
  std::string folder_;
  std::string emailAddress_;
  QString lastFind_;
  std::unique_ptr<editor::TFrameCore> core_;
  bool settingLines_ = false;  // SetEditorLines is replacing the text
  bool selectingFile_ = false; // the frame itself selects in the list
  TScriptEdit* editor_ = nullptr;
  QListWidget* files_ = nullptr;
  QWidget* filePanel_ = nullptr;
  QSplitter* split_ = nullptr;
  QLabel* saveStatus_ = nullptr;
  QMenu* newMenu_ = nullptr;
  QMenu* toolsMenu_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  QMenu* serversMenu_ = nullptr;
  TDropDownList* commands_ = nullptr;
  TDropDownList* dialEntries_ = nullptr;
  TDropDownList* serverTypes_ = nullptr;
  QToolButton* saveButton_ = nullptr;
};

}  // namespace editor_qt
