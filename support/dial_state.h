#pragma once
// The process-wide dial state: one TDialUp for the program, the automatic-dial settings, and
// the Internet-connection check the FTP engine runs before it connects or reconnects
// (EnsureOnline). The program makes one TDialState at start and announces it with a
// TProcessDialScope; the free EnsureOnline and IsOnline use whatever is announced, and behave
// as "dial-up not installed" when nothing is.
//
// The four dial notifications, once registered window messages, are posted through the loop
// to a TDialMessageTarget; a target destroyed meanwhile hears nothing.
// Tests: tests/support/dialup_test.cpp
#include <functional>
#include <memory>
#include <string>

#include "support/dialup.h"
#include "support/event_loop.h"
#include "support/result.h"

namespace support {

enum class TDialMessage { DialingStarts, DialingEnds, ShowProgress, HideProgress };

// "Quindle4_DialingStarts", "Quindle4_DialingEnds", "Quindle4_ShowProgress",
// "Quindle4_HideProgress".
const char* DialMessageName(TDialMessage message);

class TDialMessageTarget {
 public:
  explicit TDialMessageTarget(std::function<void(TDialMessage)> onMessage);
  ~TDialMessageTarget();
  TDialMessageTarget(const TDialMessageTarget&) = delete;
  TDialMessageTarget& operator=(const TDialMessageTarget&) = delete;

  // Delivers `message` to this target on a later pump of `loop` (runner events).
  void Post(TEventLoop& loop, TDialMessage message);

 private:
  struct TShared {
    TDialMessageTarget* owner = nullptr;
  };
  std::function<void(TDialMessage)> onMessage_;
  std::shared_ptr<TShared> shared_;
};

// A Yes/No question for the user; true means Yes.
using TConfirm = std::function<bool(const std::string& question)>;

class TDialState {
 public:
  explicit TDialState(TEventLoop& loop, std::string phoneBookPath = PhoneBookPath());

  TDialUp& DialUp() { return dialUp_; }

  bool AutoDial = false;
  std::string DialEntry, DialUser, DialPassword;
  bool DialedByEngine = false;  // an automatic dial made the current connection
  // Asks before an automatic dial. Unset: the answer is No, as everywhere without a user.
  TConfirm Confirm;

  // Makes sure a connection is up, dialling DialEntry when AutoDial is on and no connection
  // is up (after asking, unless `silent`). `parent`, when given, hears DialingStarts and
  // DialingEnds. Does nothing when dial-up is not installed or the user says No. Error:
  // "Unable to connect to " + DialEntry in double quotes + ".", when the dial left no
  // connection up.
  Status EnsureOnline(TDialMessageTarget* parent, bool silent);
  // True when dial-up is not installed, else whether a connection is up.
  bool IsOnline();

 private:
  TEventLoop& loop_;
  TDialUp dialUp_;
};

// Announces `state` as the process's dial state for the scope's life time.
class TProcessDialScope {
 public:
  explicit TProcessDialScope(TDialState& state);
  ~TProcessDialScope();
  TProcessDialScope(const TProcessDialScope&) = delete;
  TProcessDialScope& operator=(const TProcessDialScope&) = delete;

 private:
  TDialState* previous_;
};

// The announced dial state, nullptr when none.
TDialState* ProcessDialState();
// The announced state's EnsureOnline; nothing when none is announced.
Status EnsureOnline(TDialMessageTarget* parent, bool silent);
// The announced state's IsOnline; true when none is announced.
bool IsOnline();

}  // namespace support
