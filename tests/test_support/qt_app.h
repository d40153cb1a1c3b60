#pragma once
// Header-only helpers for the Qt window tests of both programs (tests/ui_qt, tests/editor_qt):
// one QApplication per test program on the platform the test command chose (offscreen), and
// screenshots for the docs when CORVANE_SCREENSHOTS names a folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QWidget>
#include <cstdlib>

// Read by LeakSanitizer in the sanitizer build: fontconfig keeps caches for the process's
// lifetime, which are not ours to free. "used": emitted although nothing here calls it.
extern "C" __attribute__((used, visibility("default"))) inline const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace testing_support {

inline QApplication& QtApp() {
  static int argc = 1;
  static char arg0[] = "qt-tests";
  static char* argv[] = {arg0, nullptr};
  // Never destroyed: at exit it would go after the input devices Qt Test made, and crash.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Saves `widget` as `file` in $CORVANE_SCREENSHOTS when that is set (the README's pictures).
inline void SaveScreenshot(QWidget& widget, const char* file) {
  if (const char* folder = std::getenv("CORVANE_SCREENSHOTS")) {
    EXPECT_TRUE(widget.grab().save(QString(folder) + "/" + file)) << file;
  }
}

inline bool TakingScreenshots() { return std::getenv("CORVANE_SCREENSHOTS") != nullptr; }

}  // namespace testing_support
