#pragma once
// The one interface through which the runner core reaches whatever shows the run: the console
// front end when there is no display, the Qt window front end on a desktop. The core never
// includes a GUI header. The window calls have do-nothing defaults: that is exactly what a run
// without a display does with them.
// Tests: tests/runner/console_front_end_test.cpp, tests/ui_qt/
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/message_form_model.h"

namespace runner_ui {

// What the application-level statements ask of the runner window.
enum class TAppShow { HideApp, ShowApp, Silent, Restore };
// The texts a script can change: window caption, application (task-bar) title, the title
// label of the layouts, the Cancel buttons.
enum class TCaption { Window, Application, TitleLabel, CancelButton };

// What the user did to the runner window. The front end never calls these from inside its
// toolkit's event handling: it posts them to the loop, so the core may wait in them.
struct TFrontEndHandlers {
  std::function<void()> Cancel;  // a Cancel button was clicked
  std::function<void()> Close;   // the window was closed
};

// A box the user answers while the loop goes on (message, input prompt). The core waits for
// Done() by pumping the loop; destroying the box closes it.
class IPendingBox {
 public:
  virtual ~IPendingBox() = default;
  virtual bool Done() const = 0;
  // The entered text; empty after Cancel and for a message.
  virtual std::string Answer() const = 0;
  // Closes the box as if OK had been pressed.
  virtual void Close() = 0;
};

// The dial-up credentials prompt: entry, user name and password, answered with OK or Cancel.
class IDialPrompt {
 public:
  virtual ~IDialPrompt() = default;
  virtual bool Done() const = 0;
  virtual bool Accepted() const = 0;  // OK, not Cancel
  virtual std::string Entry() const = 0;
  virtual std::string User() const = 0;
  virtual std::string Password() const = 0;
};

// The FTP credentials prompt ("Password needed..."): answered with OK or Cancel.
class ILoginPrompt {
 public:
  virtual ~ILoginPrompt() = default;
  virtual bool Done() const = 0;
  virtual bool Accepted() const = 0;  // OK, not Cancel
  virtual std::string User() const = 0;
  virtual std::string Password() const = 0;
};

// The text editor of EDITTEXT and EDITFILE, answered when the user accepts or cancels it.
class ITextEditor {
 public:
  virtual ~ITextEditor() = default;
  virtual bool Done() const = 0;
  virtual bool Accepted() const = 0;  // OK, not Cancel
  // The edited text, its lines joined with CR LF; empty unless accepted.
  virtual std::string Text() const = 0;
};

// One transfer's progress as the progress window shows it: the raw figures and the label
// texts ("File:", "Transferred:", "Rate:", "Left:", "Elapsed:").
struct TTransferProgress {
  std::string File{};
  long long Bytes = 0;  // moved so far, a resumed part included
  long long Total = 0;  // the file's size; 0 when unknown
  std::string Transferred{}, Rate{}, Left{}, Elapsed{};
};

// The queue of a copy from server to server: a line per file ("Queueing " + name, its result
// appended once known) and the history of its errors ("!! Error: " + message).
struct TCopyQueue {
  std::vector<std::string> Queued{};
  std::vector<std::string> History{};
};

class IFrontEnd {
 public:
  virtual ~IFrontEnd() = default;

  // True when the run has a window that the user looks at (it lingers after the end banner).
  virtual bool HasWindow() const = 0;

  // The on-screen transcript: a line was appended / everything was cleared.
  virtual void TranscriptLine(const std::string& line) = 0;
  virtual void TranscriptCleared() = 0;
  // The status label under the transcript.
  virtual void SetStatus(const std::string& text) = 0;

  // An error that keeps the run from starting (script file unreadable): a message box with a
  // window, standard error without.
  virtual void ShowStartError(const std::string& message) = 0;
  // A tone of `hertz` for `ms` milliseconds, as well as the front end can; never fails.
  virtual void Beep(int hertz, int ms) = 0;
  // A yes/no confirmation; headless runs answer no.
  virtual bool Confirm(const std::string& question) = 0;

  // --- The runner window.
  virtual void SetHandlers(TFrontEndHandlers) {}
  // Called once the run is set up, unless the runner starts hidden.
  virtual void ShowRunnerWindow() {}
  // 0 the normal layout, 1 the graphic layout.
  virtual void SetWindowMode(int) {}
  virtual void ShowApplication(TAppShow) {}
  // The busy strip: visible and playing, or hidden.
  virtual void SetBusy(bool) {}
  virtual void SetCaption(TCaption, const std::string&) {}
  // Moves the runner window; a coordinate not given stays as it is.
  virtual void MoveWindow(std::optional<int> /*left*/, std::optional<int> /*top*/) {}

  // --- Boxes. nullptr: nobody can see or answer one; the caller logs its own answer.
  virtual std::unique_ptr<IPendingBox> ShowMessage(const std::string& /*text*/,
                                                   const std::string& /*caption*/) {
    return nullptr;
  }
  virtual std::unique_ptr<IPendingBox> AskInput(const std::string& /*caption*/,
                                                const std::string& /*prompt*/) {
    return nullptr;
  }

  // --- The dial-up window: shown while a DIAL that is not silent runs, with its status text.
  virtual void ShowDialWindow(const std::string& /*caption*/) {}
  virtual void SetDialStatus(const std::string& /*text*/) {}
  virtual void HideDialWindow() {}
  // Cancel was pressed on the dial window since it was last shown.
  virtual bool DialCancelled() const { return false; }
  // The dial-up credentials prompt; nullptr: nobody to answer (the answer is Cancel).
  virtual std::unique_ptr<IDialPrompt> AskDialEntry(const std::vector<std::string>& /*entries*/,
                                                    const std::string& /*user*/) {
    return nullptr;
  }

  // --- The text editor: `text` to edit, `file` the file it came from (empty for a text alone).
  // nullptr: nobody to edit it (the text stays as it is).
  virtual std::unique_ptr<ITextEditor> EditText(const std::string& /*text*/, const std::string& /*file*/) {
    return nullptr;
  }

  // --- FTP transfers.
  // The progress window: shown (or brought up to date) with these figures, or hidden.
  virtual void ShowTransferProgress(const TTransferProgress&) {}
  virtual void HideTransferProgress() {}
  // The credentials prompt after a refused login, filled with the current user and password;
  // nullptr: nobody to answer (the answer is Cancel).
  virtual std::unique_ptr<ILoginPrompt> AskLogin(const std::string& /*user*/,
                                                 const std::string& /*password*/) {
    return nullptr;
  }

  // The queue window of a copy from server to server: shown, or brought up to date. It stays
  // until the user closes it; the transcript holds the same lines.
  virtual void ShowCopyQueue(const TCopyQueue&) {}

  // --- User windows (slots 1 to 10). The core keeps their model; a window front end draws it.
  // A window was put into slot n (not shown yet).
  virtual void UserWindowOpened(int /*n*/, const support::TMessageFormModel&) {}
  // Show it and bring it to the front.
  virtual void UserWindowShown(int /*n*/) {}
  virtual void UserWindowInfoChanged(int /*n*/, const std::string&) {}
  virtual void UserWindowControlAdded(int /*n*/, support::TSlotTable, const support::TSlotControl&) {}
  // The window and everything on it are gone.
  virtual void UserWindowClosed(int /*n*/) {}
};

}  // namespace runner_ui
