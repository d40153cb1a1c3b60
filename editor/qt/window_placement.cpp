/*
 * Converts between the main window and the stored TWindowPlacement: reading takes its state and
 * geometry, and applying sets the stored bounds first and then the state.
 */
#include "editor/qt/window_placement.h"

namespace editor_qt {

editor::TWindowPlacement PlacementOf(const QMainWindow& window) {
  editor::TWindowPlacement placement;
  // A window that is neither minimised nor maximised keeps State's default value.
  if (window.isMinimized()) placement.State = editor::TWindowState::Minimised;
  else if (window.isMaximized()) placement.State = editor::TWindowState::Maximised;
  // geometry() excludes the window frame, and it is what ApplyPlacement sets back.
  const QRect bounds = window.geometry();
  placement.Top = bounds.top();
  placement.Left = bounds.left();
  placement.Width = bounds.width();
  placement.Height = bounds.height();
  return placement;
}

void ApplyPlacement(QMainWindow& window, const editor::TWindowPlacement& placement) {
  QRect bounds = window.geometry();
  // Only stored values replace the current ones; moveLeft and moveTop keep the size.
  if (placement.Left) bounds.moveLeft(*placement.Left);
  if (placement.Top) bounds.moveTop(*placement.Top);
  if (placement.Width) bounds.setWidth(*placement.Width);
  if (placement.Height) bounds.setHeight(*placement.Height);
  // Bounds go in before the state, so leaving a restored maximised state returns to the stored
  // size.
  window.setGeometry(bounds);
  switch (placement.State) {
    // The flag is added to the current state, keeping any other flags already set.
    case editor::TWindowState::Minimised: window.setWindowState(window.windowState() | Qt::WindowMinimized); break;
    case editor::TWindowState::Maximised: window.setWindowState(window.windowState() | Qt::WindowMaximized); break;
    case editor::TWindowState::Normal: break;
  }
}

}  // namespace editor_qt
