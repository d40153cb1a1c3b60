#pragma once
// Puts a top-level window, frame included, in the middle of its screen's free area.
// Tests: tests/ui_qt/user_windows_qt_test.cpp
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace runner_ui_qt {

inline void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

}  // namespace runner_ui_qt
