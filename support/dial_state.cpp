/*
 * Routes the automatic-dial check through one announced TDialState and delivers dial notifications
 * to targets that may already be gone. TProcessDialScope sets the file-level pointer that the free
 * EnsureOnline and IsOnline read. TDialState::EnsureOnline asks the user, copies the dial settings
 * into its TDialUp, dials, and posts DialingStarts and DialingEnds around the dial.
 * TDialMessageTarget gives each posted callback a shared block whose owner pointer the target's
 * destructor clears, so a message queued before the target died is dropped.
 */
#include "support/dial_state.h"

namespace support {

namespace {

TDialState* g_processDialState = nullptr;  // touched only on the loop's thread

}  // namespace

const char* DialMessageName(TDialMessage message) {
  switch (message) {
    case TDialMessage::DialingStarts: return "Quindle4_DialingStarts";
    case TDialMessage::DialingEnds: return "Quindle4_DialingEnds";
    case TDialMessage::ShowProgress: return "Quindle4_ShowProgress";
    case TDialMessage::HideProgress: return "Quindle4_HideProgress";
  }
  return "";
}

TDialMessageTarget::TDialMessageTarget(std::function<void(TDialMessage)> onMessage)
    : onMessage_(std::move(onMessage)), shared_(std::make_shared<TShared>()) {
  shared_->owner = this;
}

TDialMessageTarget::~TDialMessageTarget() { shared_->owner = nullptr; }

void TDialMessageTarget::Post(TEventLoop& loop, TDialMessage message) {
  // The lambda holds its own reference to the shared block, so the block outlives the target. The
  // null check on owner is what turns a late delivery into a no-op.
  loop.Post([shared = shared_, message] {
    TDialMessageTarget* target = shared->owner;
    if (target != nullptr && target->onMessage_) target->onMessage_(message);
  });
}

TDialState::TDialState(TEventLoop& loop, std::string phoneBookPath)
    : loop_(loop), dialUp_(loop, std::move(phoneBookPath)) {}

Status TDialState::EnsureOnline(TDialMessageTarget* parent, bool silent) {
  // AutoDial first: it is the cheap test, and without it there is nothing to do anyway.
  if (!AutoDial || !dialUp_.Installed() || dialUp_.IsConnected()) return {};
  dialUp_.DialMode = TDialMode::dmSync;
  if (!silent) {
    const std::string question = "You are not connected to the Internet.\r\rDo you want to connect to \"" +
                                 DialEntry + "\" ?";
    if (!Confirm || !Confirm(question)) return {};
  }
  dialUp_.Entry = DialEntry;
  dialUp_.Username = DialUser;
  dialUp_.Password = DialPassword;
  if (parent != nullptr) parent->Post(loop_, TDialMessage::DialingStarts);
  const int code = dialUp_.Dial();
  if (parent != nullptr) parent->Post(loop_, TDialMessage::DialingEnds);
  if (!dialUp_.IsConnected())
    return TError{code != 0 ? code : kDialNotConnected, "Unable to connect to \"" + DialEntry + "\"."};
  DialedByEngine = true;
  return {};
}

bool TDialState::IsOnline() { return !dialUp_.Installed() || dialUp_.IsConnected(); }

// Scopes nest: each one saves the pointer it replaces and restores it on destruction, last in,
// first out.
TProcessDialScope::TProcessDialScope(TDialState& state) : previous_(g_processDialState) {
  g_processDialState = &state;
}

TProcessDialScope::~TProcessDialScope() { g_processDialState = previous_; }

TDialState* ProcessDialState() { return g_processDialState; }

Status EnsureOnline(TDialMessageTarget* parent, bool silent) {
  TDialState* state = ProcessDialState();
  return state == nullptr ? Status{} : state->EnsureOnline(parent, silent);
}

bool IsOnline() {
  TDialState* state = ProcessDialState();
  return state == nullptr || state->IsOnline();
}

}  // namespace support
