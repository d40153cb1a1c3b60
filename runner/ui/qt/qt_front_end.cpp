/*
 * Implements the front end on Qt widgets while the runner's event loop stays in charge. A loop
 * timer calls PumpQt every 15 ms so Qt can process its events, and the runner window's Cancel and
 * Close only post the matching handler back to the loop. Boxes are shown without blocking: Confirm
 * and ShowStartError wait for theirs through WaitForBox, while the other Ask and Show calls hand
 * the pending box to the caller. The transfer, dial and copy queue windows are made on first use
 * and kept, and up to ten user windows live in slots numbered from 1.
 */
#include "runner/ui/qt/qt_front_end.h"

#include <cstdio>

#include "runner/ui/qt/dial_prompt.h"
#include "runner/ui/qt/input_box.h"
#include "runner/ui/qt/login_prompt.h"
#include "runner/ui/qt/message_box.h"
#include "runner/ui/qt/text_editor.h"
#include "support/wait_for.h"

namespace runner_ui_qt {

namespace {

// Qt keeps references to these for the application's lifetime. Script parameters are not
// handed over: Qt would take "-style" or "-platform" among them for its own options.
int g_argc = 1;
char g_arg0[] = "corvane";
char* g_argv[] = {g_arg0, nullptr};

// Short enough for typing and painting to feel immediate, long enough to leave the CPU idle.
constexpr int kPumpIntervalMs = 15;

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// ownApp_ is made only when no QApplication exists yet, so an existing application is reused and
// left alone. It is initialised first because every widget below needs it.
TQtFrontEnd::TQtFrontEnd(support::TEventLoop& loop)
    : ownApp_(QApplication::instance() == nullptr ? std::make_unique<QApplication>(g_argc, g_argv) : nullptr),
      loop_(loop),
      handlers_(std::make_shared<runner_ui::TFrontEndHandlers>()),
      window_(std::make_unique<TRunnerWindow>(
          [this] { PostHandler(&runner_ui::TFrontEndHandlers::Cancel); },
          [this] { PostHandler(&runner_ui::TFrontEndHandlers::Close); })),
      pump_(loop, kPumpIntervalMs, [] { PumpQt(); }) {
  QApplication::setApplicationName("corvane");
  window_->setWindowIconText("FTP Scripts oltavo...");  // the application's task-bar title
}

TQtFrontEnd::~TQtFrontEnd() = default;

void TQtFrontEnd::PumpQt() {
  // Handles only what is pending now and returns, so the runner's loop keeps control.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Outside exec() nothing else would ever run deleteLater().
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TQtFrontEnd::PostHandler(std::function<void()> runner_ui::TFrontEndHandlers::*which) {
  // The closure holds a weak pointer: once the front end is destroyed, handlers_ is released and
  // the posted call does nothing.
  loop_.Post([weak = std::weak_ptr(handlers_), which] {
    const auto handlers = weak.lock();
    if (!handlers) return;
    const std::function<void()> call = (*handlers).*which;  // a copy: the call may replace it
    if (call) call();
  });
}

void TQtFrontEnd::TranscriptLine(const std::string& line) { window_->AppendLine(Q(line)); }

void TQtFrontEnd::SetStatus(const std::string& text) { window_->SetStatus(Q(text)); }

std::string TQtFrontEnd::WaitForBox(runner_ui::IPendingBox& box) {
  support::WaitFor(loop_, [&] { return box.Done(); });
  return box.Answer();
}

void TQtFrontEnd::ShowStartError(const std::string& message) {
  // The message goes to stderr as well as to a box, and then this waits for the box to be closed.
  std::fprintf(stderr, "corvane: %s\n", message.c_str());
  const auto box = OpenMessageBox(message, "corvane");
  WaitForBox(*box);
}

void TQtFrontEnd::Beep(int, int) { QApplication::beep(); }

bool TQtFrontEnd::Confirm(const std::string& question) {
  const auto box = OpenQuestionBox(question, "Script Oltavo");
  // Any answer other than "yes", including a box closed without the Yes button, means no.
  return WaitForBox(*box) == "yes";
}

void TQtFrontEnd::ShowApplication(runner_ui::TAppShow how) {
  switch (how) {
    case runner_ui::TAppShow::HideApp:
      // Minimised and off the task bar: on a desktop of today that is simply not shown.
      window_->hide();
      break;
    case runner_ui::TAppShow::ShowApp:
    case runner_ui::TAppShow::Restore:
      window_->ShowInFront();
      break;
    case runner_ui::TAppShow::Silent:
      window_->showMinimized();
      break;
  }
  // Pumping here processes the window's new state now rather than at the next timer tick.
  PumpQt();
}

void TQtFrontEnd::SetCaption(runner_ui::TCaption which, const std::string& text) {
  switch (which) {
    case runner_ui::TCaption::Window: window_->setWindowTitle(Q(text)); break;
    case runner_ui::TCaption::Application: window_->setWindowIconText(Q(text)); break;
    case runner_ui::TCaption::TitleLabel: window_->SetTitleLabel(Q(text)); break;
    case runner_ui::TCaption::CancelButton: window_->SetCancelCaption(Q(text)); break;
  }
}

std::unique_ptr<runner_ui::IPendingBox> TQtFrontEnd::ShowMessage(const std::string& text,
                                                                 const std::string& caption) {
  // Raising the visible runner window first puts the application in front before the box appears.
  if (window_->isVisible()) window_->raise();
  return OpenMessageBox(text, caption);
}

std::unique_ptr<runner_ui::IPendingBox> TQtFrontEnd::AskInput(const std::string& caption,
                                                              const std::string& prompt) {
  return OpenInputBox(caption, prompt);
}

void TQtFrontEnd::ShowDialWindow(const std::string& caption) {
  // Made on first use and kept, so later dials reuse it.
  if (!dial_) dial_ = std::make_unique<TDialWindow>();
  dial_->ShowDialing(Q(caption));
  PumpQt();
}

void TQtFrontEnd::SetDialStatus(const std::string& text) {
  // Before the first ShowDialWindow there is no dial window, and the status is dropped.
  if (dial_) dial_->SetStatus(Q(text));
}

void TQtFrontEnd::HideDialWindow() {
  if (dial_) dial_->HideDialing();
}

std::unique_ptr<runner_ui::IDialPrompt> TQtFrontEnd::AskDialEntry(const std::vector<std::string>& entries,
                                                                  const std::string& user) {
  if (window_->isVisible()) window_->raise();
  return OpenDialPrompt(entries, user);
}

std::unique_ptr<runner_ui::ITextEditor> TQtFrontEnd::EditText(const std::string& text, const std::string& file) {
  return OpenTextEditor(text, file);
}

void TQtFrontEnd::ShowTransferProgress(const runner_ui::TTransferProgress& progress) {
  if (!transfer_) transfer_ = std::make_unique<TTransferWindow>();
  transfer_->ShowProgress(progress);
}

void TQtFrontEnd::ShowCopyQueue(const runner_ui::TCopyQueue& queue) {
  if (!copyQueue_) copyQueue_ = std::make_unique<TCopyQueueWindow>();
  copyQueue_->ShowQueue(queue);
}

void TQtFrontEnd::HideTransferProgress() {
  if (transfer_) transfer_->HideProgress();
}

std::unique_ptr<runner_ui::ILoginPrompt> TQtFrontEnd::AskLogin(const std::string& user,
                                                               const std::string& password) {
  // The prompt comes with the application in front.
  if (window_->isVisible()) window_->raise();
  return OpenLoginPrompt(user, password);
}

TUserWindow* TQtFrontEnd::UserWindow(int n) {
  // Slots are numbered 1 to 10 and stored at n - 1: slot 3 is userWindows_[2], while 0 or 11 gives
  // nullptr.
  if (n < 1 || n > static_cast<int>(userWindows_.size())) return nullptr;
  return userWindows_[static_cast<size_t>(n - 1)].get();
}

void TQtFrontEnd::UserWindowOpened(int n, const support::TMessageFormModel& model) {
  if (n < 1 || n > static_cast<int>(userWindows_.size())) return;
  // Opening a slot that already holds a window replaces it and destroys the old one.
  userWindows_[static_cast<size_t>(n - 1)] = std::make_unique<TUserWindow>(model);
}

void TQtFrontEnd::UserWindowShown(int n) {
  if (TUserWindow* w = UserWindow(n)) w->ShowInFront();
}

void TQtFrontEnd::UserWindowInfoChanged(int n, const std::string& info) {
  if (TUserWindow* w = UserWindow(n)) w->SetInfo(Q(info));
}

void TQtFrontEnd::UserWindowControlAdded(int n, support::TSlotTable table, const support::TSlotControl& c) {
  if (TUserWindow* w = UserWindow(n)) w->AddControl(table, c);
}

void TQtFrontEnd::UserWindowClosed(int n) {
  // Resetting destroys the window; an out-of-range slot is ignored.
  if (n >= 1 && n <= static_cast<int>(userWindows_.size())) userWindows_[static_cast<size_t>(n - 1)].reset();
}

}  // namespace runner_ui_qt
