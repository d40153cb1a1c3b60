#pragma once
// The main window's placement and splitter state in the editor settings file: section
// "OltavoMain" (_WindowTop, _WindowLeft, _WindowWidth, _WindowHeight, _WindowState 1 minimised,
// 2 normal, 3 maximised) and "Status"/"MainWinSplitter". A bound that is absent is not applied;
// the bounds are written only for a normal window, so a maximised or minimised window keeps
// the last normal size in the file.
// Tests: tests/editor_qt/main_window_test.cpp
#include <QMainWindow>
#include <optional>
#include <string>

namespace editor_qt {

struct TWindowPlacement {
  std::optional<int> Top, Left, Width, Height;
  int State = 2;
  std::optional<bool> SplitterMinimized;
};

TWindowPlacement ReadPlacement(const std::string& settingsFile);
// Writes the state and the splitter, and the bounds only when State is 2.
void WritePlacement(const std::string& settingsFile, const TWindowPlacement& placement);

// What `window` shows now, as it would be stored (the splitter left out).
TWindowPlacement PlacementOf(const QMainWindow& window);
// Applies the stored bounds, then the state (1 minimises, 3 maximises).
void ApplyPlacement(QMainWindow& window, const TWindowPlacement& placement);

}  // namespace editor_qt
