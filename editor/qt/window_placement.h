#pragma once
// The main window's placement as the settings file keeps it (editor/core/editor_settings.h):
// what the window shows now, and applying a stored placement (bounds first, then the state).
// Tests: tests/editor_qt/main_window_test.cpp
#include <QMainWindow>

#include "editor/core/editor_settings.h"

namespace editor_qt {

editor::TWindowPlacement PlacementOf(const QMainWindow& window);
// Applies the stored bounds, then the state (minimised or maximised).
void ApplyPlacement(QMainWindow& window, const editor::TWindowPlacement& placement);

}  // namespace editor_qt
