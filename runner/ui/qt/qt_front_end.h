#pragma once
// The desktop front end: the runner window, its boxes and the script's own windows in Qt 6
// Widgets. The runner's loop stays the master: a loop timer lets Qt handle its pending events
// every few milliseconds, and Qt's handlers only post to the loop, so nothing the core does
// ever runs inside Qt's event handling, and no dialog runs a nested event loop.
// Tests: tests/ui_qt/
#include <QApplication>
#include <array>
#include <memory>

#include "runner/ui/front_end.h"
#include "runner/ui/qt/dial_window.h"
#include "runner/ui/qt/copy_queue_window.h"
#include "runner/ui/qt/runner_window.h"
#include "runner/ui/qt/transfer_window.h"
#include "runner/ui/qt/user_window.h"
#include "support/event_loop.h"

namespace runner_ui_qt {

class TQtFrontEnd : public runner_ui::IFrontEnd {
 public:
  // Creates the QApplication unless one exists (tests make their own).
  explicit TQtFrontEnd(support::TEventLoop& loop);
  ~TQtFrontEnd() override;

  bool HasWindow() const override { return true; }
  void TranscriptLine(const std::string& line) override;
  void TranscriptCleared() override { window_->ClearTranscript(); }
  void SetStatus(const std::string& text) override;
  void ShowStartError(const std::string& message) override;
  void Beep(int hertz, int ms) override;
  bool Confirm(const std::string& question) override;

  void SetHandlers(runner_ui::TFrontEndHandlers handlers) override { *handlers_ = std::move(handlers); }
  void ShowRunnerWindow() override { window_->ShowInFront(); }
  void SetWindowMode(int mode) override { window_->SetWindowMode(mode); }
  void ShowApplication(runner_ui::TAppShow how) override;
  void SetBusy(bool visible) override { window_->SetBusy(visible); }
  void SetCaption(runner_ui::TCaption which, const std::string& text) override;
  void MoveWindow(std::optional<int> left, std::optional<int> top) override { window_->Place(left, top); }

  std::unique_ptr<runner_ui::IPendingBox> ShowMessage(const std::string& text,
                                                      const std::string& caption) override;
  std::unique_ptr<runner_ui::IPendingBox> AskInput(const std::string& caption,
                                                   const std::string& prompt) override;

  void ShowDialWindow(const std::string& caption) override;
  void SetDialStatus(const std::string& text) override;
  void HideDialWindow() override;
  bool DialCancelled() const override { return dial_ && dial_->Cancelled(); }
  std::unique_ptr<runner_ui::IDialPrompt> AskDialEntry(const std::vector<std::string>& entries,
                                                       const std::string& user) override;

  std::unique_ptr<runner_ui::ITextEditor> EditText(const std::string& text, const std::string& file) override;

  void ShowTransferProgress(const runner_ui::TTransferProgress& progress) override;
  void HideTransferProgress() override;
  std::unique_ptr<runner_ui::ILoginPrompt> AskLogin(const std::string& user,
                                                    const std::string& password) override;
  void ShowCopyQueue(const runner_ui::TCopyQueue& queue) override;

  void UserWindowOpened(int n, const support::TMessageFormModel& model) override;
  void UserWindowShown(int n) override;
  void UserWindowInfoChanged(int n, const std::string& info) override;
  void UserWindowControlAdded(int n, support::TSlotTable table, const support::TSlotControl& c) override;
  void UserWindowClosed(int n) override;

  TRunnerWindow& Window() { return *window_; }
  // The drawn user window of slot n, or nullptr.
  TUserWindow* UserWindow(int n);
  // The transfer progress window, or nullptr before the first transfer showed it.
  TTransferWindow* TransferWindow() { return transfer_.get(); }
  // The dial-up window, or nullptr before the first dial showed it.
  TDialWindow* DialWindow() { return dial_.get(); }
  // The queue window of a copy between servers, or nullptr before the first one.
  TCopyQueueWindow* CopyQueueWindow() { return copyQueue_.get(); }
  // Lets Qt handle what is pending now (the loop timer does this on its own).
  static void PumpQt();

 private:
  // Runs a handler later, from the loop, if this front end and the handler still exist.
  void PostHandler(std::function<void()> runner_ui::TFrontEndHandlers::*which);
  // Shows a box and pumps the loop until it is answered or the program ends.
  std::string WaitForBox(runner_ui::IPendingBox& box);

  std::unique_ptr<QApplication> ownApp_;  // first member: destroyed after every widget
  support::TEventLoop& loop_;
  std::shared_ptr<runner_ui::TFrontEndHandlers> handlers_;
  std::unique_ptr<TRunnerWindow> window_;
  std::array<std::unique_ptr<TUserWindow>, 10> userWindows_;
  std::unique_ptr<TTransferWindow> transfer_;  // made by the first transfer that shows it
  std::unique_ptr<TDialWindow> dial_;          // made by the first dial that shows it
  std::unique_ptr<TCopyQueueWindow> copyQueue_;
  support::TTimer pump_;
};

}  // namespace runner_ui_qt
