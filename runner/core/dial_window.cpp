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
}

bool TDialWindow::DialAndWait(const std::string& entry, const std::string& user, bool silent,
                              const std::string& password) {
  if (dialUp_.IsConnected()) return true;
  if (!silent) ui_.ShowDialWindow("Connecting to " + entry + "...");
  dialUp_.Entry = entry;
  dialUp_.Username = user;
  dialUp_.Password = password;
  dialUp_.Dial();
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
