#pragma once
// The script editing frame's commands without their window: the changed flag, the current
// file, and what opening, new documents, saving, deleting, the history file and running need.
// Unsaved text is never dropped silently: every command that replaces the text first asks
// (AskSaveChanges); Cancel, a cancelled save dialog or a failed write stop the command and
// keep the changed flag. The window (IFrameUi) answers the questions and shows the results.
// Tests: tests/editor/frame_core_test.cpp
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/frame_ui.h"
#include "editor/core/script_file.h"

namespace editor {

// The runner's history file of a script: its extension replaced by ".History.txt".
std::string HistoryFileOf(const std::string& scriptPath);
// The name a save uses for the name chosen in the dialog: blanks of the file name (not of the
// folder) become "_", and a name without an extension gets ".ftp".
std::string AdjustedSaveName(const std::string& chosen);

class TFrameCore {
 public:
  explicit TFrameCore(IFrameUi& ui) : ui_(ui) {}

  bool Changed() const { return changed_; }
  // Empty for a new document.
  const std::string& CurrentFile() const { return current_; }
  // How the current document is written back (encoding, line ends) apart from its lines.
  const TScriptFile& Format() const { return format_; }
  // The folder of the file list; the save dialog opens there.
  const std::string& WorkingFolder() const { return folder_; }
  void SetWorkingFolder(std::string folder) { folder_ = std::move(folder); }

  // Stores the flag and tells the window when it changes.
  void SetChanged(bool changed);
  // Before the text is replaced or the window closes. Unchanged text: true. Otherwise asks:
  // Yes saves (to the current file, else through Save As) and answers whether that worked,
  // No answers true (the caller replaces the text), Cancel answers false. The flag stays set
  // until the text is saved or replaced.
  bool AskSaveChanges();

  // New documents; false when AskSaveChanges stopped them. Current file := none.
  bool NewEmpty();
  bool NewFromTemplate(std::string_view emailAddress);  // changed, as it is not on disk
  bool NewFromLines(std::vector<std::string> lines);    // changed
  // Asks first, then runs the wizard and shows its lines (none when it was cancelled) as a
  // new, changed document; the wizard does not run when the question was cancelled.
  bool NewFromWizard(const std::function<std::vector<std::string>()>& wizard);
  // Opens a file; false when stopped or unreadable (error shown, text and file unchanged, the
  // list selects the current file again).
  bool Load(const std::string& path);

  // To the current file when the text changed; without a current file, Save As.
  bool Save();
  // Asks for a name (again after a No to replacing an existing file) and writes there.
  bool SaveAs();
  // Deletes a script after asking. The text stays; when it was the current file's, it
  // becomes a new document that keeps its changed flag.
  bool Remove(const std::string& path);
  // The history file to show for a script, or nothing after telling "No log available!".
  std::optional<std::string> LogToView(const std::string& scriptPath);
  // The file to run: the text saved first when it changed or has no file yet; nothing when
  // that save was cancelled or failed.
  std::optional<std::string> PrepareRun();

 private:
  void Replace(std::vector<std::string> lines, const std::string& file, TScriptFile format,
               bool changed);
  bool WriteTo(const std::string& path);

  IFrameUi& ui_;
  bool changed_ = false;
  std::string current_;
  TScriptFile format_;
  std::string folder_;
};

}  // namespace editor
