/*
 * Dials, tests and hangs up phone-book entries by running their shell commands through
 * RunTimedCommand. The phone book is reread on every operation. Dial first hangs up the previous
 * dial, then reads Entry. BringUp runs Up and then polls Test every 500 ms until the entry's
 * timeout passes. If the dial fails after Up started, Down is run to clean up. dialed_ records the
 * last successful dial: HangUp uses it, and HangUpAll and IsConnected scan every entry that has a
 * Test command.
 */
#include "support/dialup.h"

#include <algorithm>
#include <string_view>

#include "support/text.h"
#include "support/wait_for.h"

namespace support {

namespace {

// Pause between Test runs while waiting for a link to come up or go down.
constexpr std::chrono::milliseconds kTestPause{500};
// Status texts handed to OnNotConnected are at most this long.
constexpr size_t kMaxErrorText = 100;

// Every failure to read or use an entry reports this same text to OnError, whatever its code.
const char* const kParamsFailed = "GetEntryDialParams failed";

std::string Cut(std::string_view text, size_t most) {
  return std::string(text.substr(0, std::min(most, text.size())));
}

// Code and text for a command that did not end well; code 0 when it exited with 0.
TError CommandFailure(const TCommandOutcome& r, const std::string& what, int timeoutSeconds) {
  // Exit code 0 yields code 0, which callers read as no failure. Exit code 3 gives code 3 and "...
  // failed with exit code 3". NotStarted passes the runner's own text through unchanged.
  switch (r.End) {
    case TCommandEnd::Exited:
      if (r.ExitCode == 0) return {};
      return {static_cast<int>(r.ExitCode),
              what + " failed with exit code " + std::to_string(r.ExitCode)};
    case TCommandEnd::TimedOut:
      return {kDialTimedOut, what + " did not end within " + std::to_string(timeoutSeconds) + " s"};
    case TCommandEnd::Cancelled:
      return {kDialCancelled, what + " was stopped"};
    case TCommandEnd::NotStarted:
      return {kDialCannotStart, r.Error};
  }
  return {kDialCannotStart, what + " ended in an unknown way"};
}

}  // namespace

TDialUp::TDialUp(TEventLoop& loop, std::string phoneBookPath)
    : loop_(loop), path_(std::move(phoneBookPath)) {
  // OnEntryGet is still unset here, so construction fires no callbacks. installed_ is fixed now;
  // later FillEntries calls do not change it.
  FillEntries();
  installed_ = !entries_.empty();
}

int TDialUp::FillEntries() {
  entries_.clear();
  const Result<TPhoneBook> book = LoadPhoneBook(path_);
  if (!book) return kDialCannotReadPhoneBook;
  for (const auto& e : book.Value().Entries) {
    entries_.push_back(e.Name);
    if (OnEntryGet) OnEntryGet(e.Name);
  }
  return 0;
}

std::optional<TPhoneBookEntry> TDialUp::ReadEntry(const std::string& name, TError& error) const {
  // Rereading the file on each call means edits to the phone book take effect without rebuilding
  // the object.
  const Result<TPhoneBook> book = LoadPhoneBook(path_);
  if (!book) {
    error = {kDialCannotReadPhoneBook, book.Error().Message};
    return std::nullopt;
  }
  const TPhoneBookEntry* entry = book.Value().Find(name);
  if (entry == nullptr) {
    error = {kDialEntryNotFound, "No phone book entry named " + name};
    return std::nullopt;
  }
  return *entry;
}

int TDialUp::LoadEntryUser(const std::string& entryName) {
  TError error;
  const auto entry = ReadEntry(entryName, error);
  if (!entry) {
    if (OnError) OnError(error.Code, kParamsFailed);
    return error.Code;
  }
  // Only Username is filled; Password keeps whatever the caller set.
  Username = entry->User;
  return 0;
}

int TDialUp::ReadForEntry(std::string& out,
                          const std::function<std::string(const TPhoneBookEntry&)>& field) {
  out.clear();
  TError error;
  const auto entry = ReadEntry(Entry, error);
  if (!entry) return error.Code;
  out = field(*entry);
  return 0;
}

int TDialUp::GetEntryUser(std::string& user) {
  return ReadForEntry(user, [](const TPhoneBookEntry& e) { return e.User; });
}

int TDialUp::GetEntryPassword(std::string& password) {
  return ReadForEntry(password, [](const TPhoneBookEntry& e) {
    return e.PasswordSaved ? e.Password : std::string();
  });
}

TCommandOutcome TDialUp::Run(const TPhoneBookEntry& entry, const std::string& command,
                             bool dialParameters, bool stopWhenEnding) {
  // The entry name always reaches the command. User and password go only to Up, the one caller
  // that passes dialParameters, each cut to kMaxDialCredential bytes.
  std::vector<std::string> environment{"QUINDLE_DIAL_ENTRY=" + entry.Name};
  if (dialParameters) {
    environment.push_back("QUINDLE_DIAL_USER=" + Cut(Username, kMaxDialCredential));
    environment.push_back("QUINDLE_DIAL_PASSWORD=" + Cut(Password, kMaxDialCredential));
  }
  // Each command gets the entry's full timeout. A dial can therefore take about one timeout for Up
  // plus another for the Test polling.
  TCommandLimits limits{.Deadline = std::chrono::seconds(entry.TimeoutSeconds),
                        .StopWhenEnding = stopWhenEnding};
  // Only dial steps can be stopped; Test checks in IsConnected and all hang-up commands pass false
  // and run to their end.
  if (stopWhenEnding) limits.Stop = [this] { return Stopping(); };
  return RunTimedCommand(loop_, command, environment, limits);
}

bool TDialUp::Stopping() const { return StopRequested && StopRequested(); }

bool TDialUp::TestSaysUp(const TPhoneBookEntry& entry) {
  const TCommandOutcome r = Run(entry, entry.Test, false, false);
  // A Test that times out, is cancelled or cannot start counts as down.
  return r.End == TCommandEnd::Exited && r.ExitCode == 0;
}

// Runs Test until it reports the link as wanted or the entry's deadline passes; an Up or
// Down command may return before the link has changed.
bool TDialUp::WaitForTest(const TPhoneBookEntry& entry, bool wantUp, bool stopWhenEnding) {
  // The deadline is fixed once for the whole wait. With TimeoutSeconds 10 and quick Test runs,
  // that is roughly 20 runs at 500 ms apart.
  const auto until = Clock::now() + std::chrono::seconds(entry.TimeoutSeconds);
  for (;;) {
    const TCommandOutcome r = Run(entry, entry.Test, false, stopWhenEnding);
    // Exit 0 means up, so waiting for down succeeds on any non-zero exit.
    if (r.End == TCommandEnd::Exited && (r.ExitCode == 0) == wantUp) return true;
    if (r.End != TCommandEnd::Exited) return false;  // cannot start, cancelled, hangs
    // The check is made before pausing, so the loop never sleeps past the deadline.
    if (Clock::now() + kTestPause >= until) return false;
    // The predicate is never true: this is a plain 500 ms pause that keeps runner events flowing
    // and ends early on a stop.
    WaitFor(loop_, [] { return false; },
            {.Deadline = Clock::now() + kTestPause,
             .Stop = stopWhenEnding ? std::function<bool()>([this] { return Stopping(); }) : nullptr,
             .StopWhenEnding = stopWhenEnding, .Mode = PumpMode::RunnerOnly});
    if (stopWhenEnding && (loop_.Ending() || Stopping())) return false;
  }
}

// Runs Up and waits for Test to agree. `started`: Up ran, so a half-made link may need Down.
TError TDialUp::BringUp(const TPhoneBookEntry& entry, bool& started) {
  const TCommandOutcome up = Run(entry, entry.Up, true, true);
  // Started counts even when Up timed out or was cancelled, so a half-made link still gets Down.
  started = up.End != TCommandEnd::NotStarted;
  TError failure = CommandFailure(up, "The dial command of " + entry.Name, entry.TimeoutSeconds);
  if (failure.Code != 0) return failure;
  if (WaitForTest(entry, true, true)) return {};
  // This separates a stopped dial from one where Test simply never agreed.
  if (loop_.Ending() || Stopping()) return {kDialCancelled, "Dialling " + entry.Name + " was stopped"};
  return {kDialNotConnected, "The connection test of " + entry.Name + " does not report the link up"};
}

int TDialUp::Dial() {
  // A failed hang-up is left unreported on purpose: it shows in the new dial's outcome.
  (void)HangUp();
  TError error;
  const auto entry = ReadEntry(Entry, error);
  // Down is optional for dialling; only Up and Test are required.
  if (entry && (entry->Up.empty() || entry->Test.empty()))
    error = {kDialCommandMissing, entry->Name + " lacks an Up or Test command"};
  // Unusable entries go to OnError, and OnDialing never fires for them.
  if (!entry || error.Code != 0) {
    if (OnError) OnError(error.Code, kParamsFailed);
    return error.Code;
  }
  // Cleared before dialing, so a failed dial leaves no entry recorded.
  dialed_.clear();
  if (OnDialing) OnDialing();
  bool started = false;
  const TError failure = BringUp(*entry, started);
  if (failure.Code != 0) {
    // The Down result is ignored; the dial's failure is what gets reported.
    if (started && !entry->Down.empty()) Run(*entry, entry->Down, false, false);
    // Only the text is cut to kMaxErrorText; the code passes through whole.
    if (OnNotConnected) OnNotConnected(failure.Code, Cut(failure.Message, kMaxErrorText));
    return failure.Code;
  }
  dialed_ = entry->Name;
  if (OnConnect) OnConnect();
  return 0;
}

bool TDialUp::IsConnected() {
  // Checks every entry, not just dialed_. An unreadable phone book counts as not connected.
  const Result<TPhoneBook> book = LoadPhoneBook(path_);
  if (!book) return false;
  for (const auto& e : book.Value().Entries)
    if (!e.Test.empty() && TestSaysUp(e)) return true;
  return false;
}

// Hang-ups run to their end even while the program is ending: that is when they matter.
Status TDialUp::HangUpEntry(const TPhoneBookEntry& entry) {
  // An entry without Down cannot be hung up and reports kDialCommandMissing.
  if (entry.Down.empty()) return TError{kDialCommandMissing, entry.Name + " has no Down command"};
  const TCommandOutcome down = Run(entry, entry.Down, false, false);
  TError failure = CommandFailure(down, "The hang-up command of " + entry.Name, entry.TimeoutSeconds);
  if (failure.Code != 0) return failure;
  // Without a Test command, Down exiting 0 is taken as success.
  if (!entry.Test.empty() && !WaitForTest(entry, false, false))
    return TError{kDialStillConnected, entry.Name + " is still connected after its hang-up command"};
  return {};
}

Status TDialUp::HangUp() {
  if (dialed_.empty()) return {};
  TError error;
  const auto entry = ReadEntry(dialed_, error);
  if (!entry) return error;
  Status result = HangUpEntry(*entry);
  // On failure dialed_ is kept, so a later HangUp tries the same entry again.
  if (result) dialed_.clear();
  return result;
}

Status TDialUp::HangUpAll() {
  const Result<TPhoneBook> book = LoadPhoneBook(path_);
  if (!book) return {};  // no phone book: no connection of ours to end
  Status first;
  for (const auto& e : book.Value().Entries) {
    if (e.Test.empty() || !TestSaysUp(e)) continue;
    const Status s = HangUpEntry(e);
    // The dial record is dropped only when the entry hung up matches it, compared with SameText.
    if (s && SameText(e.Name, dialed_)) dialed_.clear();
    // first keeps the earliest failure; later failures are tried but not returned.
    if (!s && first) first = s;
  }
  return first;
}

}  // namespace support
