#pragma once
// The editor's folders and its settings file. Everything the editor keeps lives under the home
// folder: Scripts/ (the default working folder), Data/ (the settings file oltavo.ini), Temp/.
// The window placement, the splitter and the file list's width and folder are plain values
// here; the Qt layer applies them.
// Tests: tests/editor/editor_settings_test.cpp
#include <optional>
#include <string>

#include "support/result.h"

namespace editor {

struct TEditorFolders {
  std::string Home, Scripts, Data, Temp;
  std::string SettingsFile;  // Data/oltavo.ini
};
// The folders, created when missing (a folder that cannot be created is reported by the
// first file operation in it).
TEditorFolders MakeEditorFolders();

enum class TWindowState { Minimised = 1, Normal = 2, Maximised = 3 };

struct TWindowPlacement {
  // Each applied only when stored.
  std::optional<int> Top, Left, Width, Height;
  TWindowState State = TWindowState::Normal;
};
// Section "OltavoMain"; an unknown state reads as Normal.
TWindowPlacement ReadWindowPlacement(const std::string& settingsFile);
// The bounds are written only for a normal window, so a maximised or minimised window keeps
// its last normal bounds for the next start.
support::Status WriteWindowPlacement(const std::string& settingsFile, const TWindowPlacement& p);

// "Status"/"MainWinSplitter": whether the view bar was minimised; nullopt when not stored.
std::optional<bool> ReadSplitterMinimised(const std::string& settingsFile);
support::Status WriteSplitterMinimised(const std::string& settingsFile, bool minimised);

struct TFileListSettings {
  int Width = 0;
  std::string Folder;
};
// "ScriptEditor": the stored width (else `defaultWidth`) and folder; a folder that is not
// stored or no longer exists gives `scriptsFolder`.
TFileListSettings ReadFileListSettings(const std::string& settingsFile, int defaultWidth,
                                       const std::string& scriptsFolder);
support::Status WriteFileListSettings(const std::string& settingsFile, const TFileListSettings& s);

}  // namespace editor
