/*
 * Turns the phone-book dialler's events into status lines in the front end's dial window, then
 * reads the outcome once Dial returns. The constructor wires the callbacks. DialAndWait sets
 * shown_ only for the length of one dial, so StopRequested consults Cancel only while the window
 * is up. It also records connected_, which HangUpConnection reads to decide whether a plain
 * hang-up has a connection of its own to take down.
 */
#include "runner/core/dial_window.h"

#include "runner/ui/front_end.h"

namespace runner {

TDialWindow::TDialWindow(support::TEventLoop& loop, runner_ui::IFrontEnd& ui,
                         std::string phoneBookPath)
    : ui_(ui), dialUp_(loop, std::move(phoneBookPath)) {
  dialUp_.OnDialing = [this] { ui_.SetDialStatus("Dialing..."); };
  dialUp_.OnConnect = [this] { ui_.SetDialStatus("Connected."); };
  dialUp_.OnNotConnected = [this](int code, const std::string& message) {
    ui_.SetDialStatus("Disconnected: (" + std::to_string(code) + ") " + message);
  };
  dialUp_.OnError = [this](int code, const std::string& message) {
    ui_.SetDialStatus("Problem: (" + std::to_string(code) + ") " + message);
  };
  // Only consulted while shown_ is set, so a silent dial never looks at the Cancel button.
  dialUp_.StopRequested = [this] { return shown_ && ui_.DialCancelled(); };
}

bool TDialWindow::DialAndWait(const std::string& entry, const std::string& user, bool silent,
                              const std::string& password) {
  // Any existing connection counts as success, even one this window did not make, and connected_
  // then keeps its previous value.
  if (dialUp_.IsConnected()) return true;
  if (!silent) ui_.ShowDialWindow("Connecting to " + entry + "...");
  shown_ = !silent;
  dialUp_.Entry = entry;
  dialUp_.Username = user;
  dialUp_.Password = password;
  dialUp_.Dial();
  // Cancel stops a dial under way; pressed once it connected, it hangs that connection up.
  if (shown_ && ui_.DialCancelled()) (void)dialUp_.HangUp();
  shown_ = false;
  connected_ = dialUp_.IsConnected();
  if (!silent) ui_.HideDialWindow();
  return connected_;
}

support::Status TDialWindow::HangUpConnection(bool all) {
  if (all) return dialUp_.HangUpAll();
  if (connected_) (void)dialUp_.HangUp();
  return {};
}

}  // namespace runner
