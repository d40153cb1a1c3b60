#include "editor/qt/window_placement.h"

#include "support/ini_file.h"

namespace editor_qt {

namespace {

const char* const kMain = "OltavoMain";

std::optional<int> ReadOptional(const support::TIniFile& ini, const char* section, const char* key) {
  if (!ini.ValueExists(section, key)) return std::nullopt;
  const long long value = ini.ReadInteger(section, key, 0);
  return static_cast<int>(value);
}

}  // namespace

TWindowPlacement ReadPlacement(const std::string& settingsFile) {
  const support::TIniFile ini(settingsFile);
  TWindowPlacement placement;
  placement.Top = ReadOptional(ini, kMain, "_WindowTop");
  placement.Left = ReadOptional(ini, kMain, "_WindowLeft");
  placement.Width = ReadOptional(ini, kMain, "_WindowWidth");
  placement.Height = ReadOptional(ini, kMain, "_WindowHeight");
  placement.State = static_cast<int>(ini.ReadInteger(kMain, "_WindowState", 2));
  if (ini.ValueExists("Status", "MainWinSplitter"))
    placement.SplitterMinimized = ini.ReadBool("Status", "MainWinSplitter", false);
  return placement;
}

void WritePlacement(const std::string& settingsFile, const TWindowPlacement& placement) {
  // Failures are not reported: the window is closing and the next start uses its defaults.
  support::TIniFile ini(settingsFile);
  if (placement.SplitterMinimized) (void)ini.WriteBool("Status", "MainWinSplitter", *placement.SplitterMinimized);
  (void)ini.WriteInteger(kMain, "_WindowState", placement.State);
  if (placement.State != 2) return;
  const std::pair<const char*, std::optional<int>> bounds[] = {
      {"_WindowTop", placement.Top}, {"_WindowLeft", placement.Left},
      {"_WindowWidth", placement.Width}, {"_WindowHeight", placement.Height}};
  for (const auto& [key, value] : bounds)
    if (value) (void)ini.WriteInteger(kMain, key, *value);
}

TWindowPlacement PlacementOf(const QMainWindow& window) {
  TWindowPlacement placement;
  if (window.isMinimized()) placement.State = 1;
  else if (window.isMaximized()) placement.State = 3;
  const QRect bounds = window.geometry();
  placement.Top = bounds.top();
  placement.Left = bounds.left();
  placement.Width = bounds.width();
  placement.Height = bounds.height();
  return placement;
}

void ApplyPlacement(QMainWindow& window, const TWindowPlacement& placement) {
  QRect bounds = window.geometry();
  if (placement.Left) bounds.moveLeft(*placement.Left);
  if (placement.Top) bounds.moveTop(*placement.Top);
  if (placement.Width) bounds.setWidth(*placement.Width);
  if (placement.Height) bounds.setHeight(*placement.Height);
  window.setGeometry(bounds);
  if (placement.State == 1) window.setWindowState(window.windowState() | Qt::WindowMinimized);
  else if (placement.State == 3) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

}  // namespace editor_qt
