#pragma once
// The runner's dial-up window: the dialler of the phone book (support/dialup.h) as the DIAL
// and HANGUP statements and the end of a run use it. It remembers whether its last dial
// connected, so a plain HANGUP (and the end of a run) takes down only a connection the
// runner itself made. The front end shows the window while a dial that is not silent runs;
// its Cancel stops that dial, or hangs up the connection it made.
// Tests: tests/commands/dial_commands_test.cpp
#include <string>

#include "support/dialup.h"
#include "support/event_loop.h"

namespace runner_ui {
class IFrontEnd;
}

namespace runner {

class TDialWindow {
 public:
  TDialWindow(support::TEventLoop& loop, runner_ui::IFrontEnd& ui,
              std::string phoneBookPath = support::PhoneBookPath());

  support::TDialUp& DialUp() { return dialUp_; }
  // The last dial of this window ended with a connection.
  bool Connected() const { return connected_; }

  // Dials unless a dial-up connection is up already; true when one is up afterwards.
  bool DialAndWait(const std::string& entry, const std::string& user, bool silent,
                   const std::string& password);
  // All: every active dial-up connection, errors returned. Otherwise only the connection of
  // this window's last dial, when it connected; errors ignored.
  support::Status HangUpConnection(bool all);

 private:
  runner_ui::IFrontEnd& ui_;
  support::TDialUp dialUp_;
  bool connected_ = false;
  bool shown_ = false;  // a dial runs with the window up, so its Cancel counts
};

}  // namespace runner
