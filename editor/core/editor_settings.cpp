/*
 * Reads and writes the editor's settings in its ini file and builds the set of editor folders.
 * Every function opens its own support::TIniFile on the settings path. Values read are checked and
 * replaced by a default or nullopt when absent or out of range, so callers get plain values they
 * can apply directly.
 */
#include "editor/core/editor_settings.h"

#include <filesystem>
#include <system_error>

#include "support/home_folder.h"
#include "support/ini_file.h"

namespace editor {

namespace {

constexpr std::string_view kMain = "OltavoMain";
constexpr std::string_view kBounds[] = {"_WindowTop", "_WindowLeft", "_WindowWidth",
                                        "_WindowHeight"};

std::optional<int> ReadOptionalInt(const support::TIniFile& ini, std::string_view key) {
  if (!ini.ValueExists(kMain, key)) return std::nullopt;
  // The sentinel, far outside the int range, is passed as the default so a value ReadInteger
  // cannot give shows up as kMissing. Values beyond ±2^30 (1073741824) are dropped too, which
  // keeps the cast to int in range.
  constexpr long long kMissing = -(1LL << 40);
  const long long v = ini.ReadInteger(kMain, key, kMissing);
  if (v == kMissing || v < -(1LL << 30) || v > (1LL << 30)) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

TEditorFolders MakeEditorFolders() {
  TEditorFolders f;
  f.Home = support::HomeFolder();
  f.Scripts = support::HomeSubfolder("Scripts");
  f.Data = support::HomeSubfolder("Data");
  f.Temp = support::HomeSubfolder("Temp");
  f.SettingsFile = f.Data + "/oltavo.ini";
  return f;
}

TWindowPlacement ReadWindowPlacement(const std::string& settingsFile) {
  const support::TIniFile ini(settingsFile);
  TWindowPlacement p;
  p.Top = ReadOptionalInt(ini, kBounds[0]);
  p.Left = ReadOptionalInt(ini, kBounds[1]);
  p.Width = ReadOptionalInt(ini, kBounds[2]);
  p.Height = ReadOptionalInt(ini, kBounds[3]);
  // A missing state reads as 2. Only 1 and 3 choose another state, so any other stored number
  // becomes Normal.
  switch (ini.ReadInteger(kMain, "_WindowState", 2)) {
    case 1: p.State = TWindowState::Minimised; break;
    case 3: p.State = TWindowState::Maximised; break;
    default: p.State = TWindowState::Normal; break;  // a stored number, not our enum
  }
  return p;
}

support::Status WriteWindowPlacement(const std::string& settingsFile, const TWindowPlacement& p) {
  support::TIniFile ini(settingsFile);
  // The state is written first, as its enum number 1, 2 or 3, which is what ReadWindowPlacement
  // reads back.
  if (auto s = ini.WriteInteger(kMain, "_WindowState", static_cast<int>(p.State)); !s) return s;
  // Returning here leaves the stored bounds of the last normal window untouched.
  if (p.State != TWindowState::Normal) return {};
  const std::optional<int> values[] = {p.Top, p.Left, p.Width, p.Height};
  for (size_t i = 0; i < 4; ++i) {
    // An unset bound leaves whatever the file already holds for it.
    if (!values[i]) continue;
    if (auto s = ini.WriteInteger(kMain, kBounds[i], *values[i]); !s) return s;
  }
  return {};
}

std::optional<bool> ReadSplitterMinimised(const std::string& settingsFile) {
  const support::TIniFile ini(settingsFile);
  if (!ini.ValueExists("Status", "MainWinSplitter")) return std::nullopt;
  return ini.ReadBool("Status", "MainWinSplitter", false);
}

support::Status WriteSplitterMinimised(const std::string& settingsFile, bool minimised) {
  return support::TIniFile(settingsFile).WriteBool("Status", "MainWinSplitter", minimised);
}

TFileListSettings ReadFileListSettings(const std::string& settingsFile, int defaultWidth,
                                       const std::string& scriptsFolder) {
  const support::TIniFile ini(settingsFile);
  TFileListSettings s;
  s.Width = static_cast<int>(ini.ReadInteger("ScriptEditor", "FileList_Width", defaultWidth));
  // A width outside 0 to 100000 is treated as damaged and replaced by the default.
  if (s.Width < 0 || s.Width > 100000) s.Width = defaultWidth;
  s.Folder = ini.ReadString("ScriptEditor", "FileList_Path", scriptsFolder);
  std::error_code ec;
  // The error_code overload makes a failed check count as "not a folder" instead of throwing.
  if (s.Folder.empty() || !std::filesystem::is_directory(s.Folder, ec)) s.Folder = scriptsFolder;
  return s;
}

support::Status WriteFileListSettings(const std::string& settingsFile, const TFileListSettings& s) {
  support::TIniFile ini(settingsFile);
  // The width goes first; if writing it fails, the path is not written.
  if (auto w = ini.WriteInteger("ScriptEditor", "FileList_Width", s.Width); !w) return w;
  return ini.WriteString("ScriptEditor", "FileList_Path", s.Folder);
}

}  // namespace editor
