#pragma once
// The dial-up window ("Connecting to <entry>..."): shown while a dial that is not silent runs,
// on top, centred, without window buttons; the dial's status text, a busy strip, and Cancel
// (also Esc), which the runner's dialler checks while it waits: it stops the dial under way,
// or hangs up the connection the dial made. The click only raises a flag: nothing of the
// runner runs inside Qt's event handling.
// Tests: tests/ui_qt/dial_windows_qt_test.cpp
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "runner/ui/qt/busy_strip.h"

namespace runner_ui_qt {

class TDialWindow : public QWidget {
 public:
  TDialWindow();

  // Shows the window with this caption and an empty status; forgets an earlier Cancel.
  void ShowDialing(const QString& caption);
  // The status label, repainted at once: the dial blocks the script meanwhile.
  void SetStatus(const QString& text);
  void HideDialing();
  bool Cancelled() const { return cancelled_; }

 protected:
  // Closed by the window manager while a dial runs: that is Cancel too.
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* status_;
  TBusyStrip* animation_;
  QPushButton* cancel_;
  bool cancelled_ = false;
};

}  // namespace runner_ui_qt
