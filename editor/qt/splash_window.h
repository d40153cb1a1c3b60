#pragma once
// The start-up splash: a borderless, stay-on-top 300 x 200 window in the middle of the screen
// with the product name and the version. The main window closes it after its first show.
// Tests: tests/editor_qt/main_window_test.cpp
#include <QWidget>
#include <string>

namespace editor_qt {

class TSplashWindow : public QWidget {
 public:
  explicit TSplashWindow(const std::string& version);
  // Shows it and paints it at once, before the main window exists.
  void ShowNow();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace editor_qt
