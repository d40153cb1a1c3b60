#pragma once
// The runner window: the transcript (Memo2), the status line (Label1), the busy strip
// (Animate1) and a Cancel button, in one of two layouts. The normal layout is a sizeable
// window: a top bar with btnCancel and lblZandrel, the transcript, the status strip and the
// busy strip. The graphic layout is a frameless window shaped by the skin, with Button1 and
// the title LMDLabelFill1 on its left wing and the shared controls at fixed places. Controls
// carry those names as object names.
// Tests: tests/ui_qt/runner_window_test.cpp
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "runner/ui/qt/busy_strip.h"
#include "runner/ui/qt/skin_panel.h"

namespace runner_ui_qt {

class TRunnerWindow : public QWidget {
 public:
  // `onCancel`: a Cancel button was clicked; `onClose`: the user closed the window (it stays
  // up; the owner decides what follows). Both are called from Qt's event handling.
  TRunnerWindow(std::function<void()> onCancel, std::function<void()> onClose);

  // 0 normal, 1 graphic; the window keeps being shown or hidden as it was.
  void SetWindowMode(int mode);
  int WindowMode() const { return mode_; }

  void AppendLine(const QString& line);
  void ClearTranscript() { memo2_->clear(); }
  void SetStatus(const QString& text) { label1_->setText(text); }
  void SetBusy(bool playing);
  void SetTitleLabel(const QString& text);
  void SetCancelCaption(const QString& text);
  // Shows the window (restored, in front); the first time in the middle of its screen unless
  // the script placed it.
  void ShowInFront();
  // WINLEFT and WINTOP: a coordinate not given stays.
  void Place(std::optional<int> left, std::optional<int> top);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildNormalPage();
  void BuildGraphicPage();
  void ApplyNormal();
  void ApplyGraphic();

  std::function<void()> onCancel_, onClose_;
  int mode_ = 0;
  bool busy_ = false;
  bool placed_ = false;  // shown or moved once: no more centring
  // Shared by both layouts.
  QPlainTextEdit* memo2_;
  QLabel* label1_;
  TBusyStrip* animate1_;
  // Normal layout.
  QWidget* normalPage_ = nullptr;
  QWidget *pnlBackground_ = nullptr, *pnlLabel_ = nullptr, *pnlBottom_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QLabel* lblZandrel_ = nullptr;
  // Graphic layout.
  TSkinPanel* skin_ = nullptr;
  QPushButton* button1_ = nullptr;
  QLabel* lmdLabelFill1_ = nullptr;
};

}  // namespace runner_ui_qt
