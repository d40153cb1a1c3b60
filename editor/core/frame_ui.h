#pragma once
// What the script editing frame's commands (TFrameCore, frame_core.h) need of the window that
// shows them: the editor's lines, the questions, the save dialog, messages, the changed-flag
// display and the file list. The Qt frame implements it; the core's tests answer it from a
// table.
#include <optional>
#include <string>
#include <vector>

namespace editor {

enum class TAnswer { Yes, No, Cancel };

class IFrameUi {
 public:
  virtual ~IFrameUi() = default;

  // The editor's text as lines of UTF-8, passwords in plain text.
  virtual std::vector<std::string> EditorLines() const = 0;
  // Replaces the editor's text (the change handler does not mark it changed).
  virtual void SetEditorLines(const std::vector<std::string>& lines) = 0;

  // A confirmation with Yes, No and Cancel ("The file has changed...").
  virtual TAnswer AskYesNoCancel(const std::string& text) = 0;
  // A confirmation with Yes and No (deleting a script, replacing a file).
  virtual bool AskYesNo(const std::string& text) = 0;
  // The save dialog, opened in `folder`; nullopt when the user cancelled it.
  virtual std::optional<std::string> ChooseSaveName(const std::string& folder) = 0;
  virtual void ShowError(const std::string& text) = 0;
  virtual void ShowInfo(const std::string& text) = 0;

  // The status strip and the Save button follow the changed flag.
  virtual void ShowChanged(bool changed) = 0;
  // Re-reads the working folder's list and selects `file` (none when empty) without loading it.
  virtual void RefreshFileList(const std::string& file) = 0;
};

}  // namespace editor
