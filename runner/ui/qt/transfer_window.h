#pragma once
// The transfer progress window ("File transfer..."): a small tool window that stays on top,
// with the file, the bytes moved, the rate, the time left and the time elapsed, and a busy
// strip that runs while it is shown. It comes back where the user last left it: its position
// is read from the home folder's Corvane.ini (section TransferDialog) when it is shown and
// written there when it is hidden.
// Tests: tests/ui_qt/transfer_window_test.cpp
#include <QGridLayout>
#include <QLabel>
#include <QPoint>
#include <QWidget>
#include <optional>

#include "runner/ui/front_end.h"
#include "runner/ui/qt/busy_strip.h"

namespace runner_ui_qt {

class TTransferWindow : public QWidget {
 public:
  TTransferWindow();
  // Saves the position when the window is still up at the program's end.
  ~TTransferWindow() override;

  // Shows the window (where it was last left) and brings its labels up to date.
  void ShowProgress(const runner_ui::TTransferProgress& progress);
  // Hides it and keeps its position.
  void HideProgress();

 private:
  // A caption and its value label in the next row; returns the value label.
  QLabel* AddRow(QGridLayout& rows, const char* caption, const char* name);
  void RestorePosition();
  void SavePosition();

  QLabel* file_;
  QLabel* transferred_;
  QLabel* rate_;
  QLabel* left_;
  QLabel* elapsed_;
  TBusyStrip* flasher_;
  std::optional<QPoint> stored_;  // what Corvane.ini holds, so an unmoved window writes nothing
};

}  // namespace runner_ui_qt
