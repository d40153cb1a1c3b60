#pragma once
// TDialUp: dial-up connections through the phone book (support/phone_book.h). It lists the
// entries, reads an entry's stored user name and password, dials an entry, tells whether any
// connection is up and hangs up. Dialling runs the entry's Up command and then its Test
// command; a dial succeeds only when Up exited with 0 and Test then reported the link up.
// Hanging up runs Down and, when the entry has a Test command, waits until Test reports the
// link down. Every command has the entry's deadline; while one runs, the loop is pumped
// (runner events only), so the caller waits synchronously as with a blocking dial.
// The process-wide instance and the Internet-connection check are in support/dial_state.h.
// Tests: tests/support/dialup_test.cpp
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/event_loop.h"
#include "support/phone_book.h"
#include "support/result.h"
#include "support/timed_command.h"

namespace support {

// Codes of the dialler's own failures. They lie above the exit statuses (0-255) that a
// failing Up or Down command reports as its code.
inline constexpr int kDialCannotReadPhoneBook = 621;
inline constexpr int kDialEntryNotFound = 623;
inline constexpr int kDialCommandMissing = 627;  // the entry lacks the Up, Down or Test key
inline constexpr int kDialCancelled = 631;       // the application is ending, or Cancel
inline constexpr int kDialTimedOut = 638;
inline constexpr int kDialNotConnected = 668;    // Up exited with 0 but Test never agreed
inline constexpr int kDialCannotStart = 699;
inline constexpr int kDialStillConnected = 700;  // Down exited with 0 but Test still agrees

// At most this many bytes of the user name and the password reach the Up command.
inline constexpr size_t kMaxDialCredential = 256;

enum class TDialMode { dmAsync, dmSync };  // dialling is synchronous in either mode
enum class TLanguage { English, Czech, Portuguese };

class TDialUp {
 public:
  // Reads the phone book at once: Entries and Installed reflect it from here on.
  explicit TDialUp(TEventLoop& loop, std::string phoneBookPath = PhoneBookPath());
  TDialUp(const TDialUp&) = delete;
  TDialUp& operator=(const TDialUp&) = delete;

  const std::vector<std::string>& Entries() const { return entries_; }
  // At construction the phone book had at least one entry.
  bool Installed() const { return installed_; }

  std::string Entry;     // entry to dial
  std::string Username;  // credentials for dialling
  std::string Password;
  TDialMode DialMode = TDialMode::dmSync;
  TLanguage Language = TLanguage::English;

  std::function<void(const std::string& entryName)> OnEntryGet;
  std::function<void()> OnDialing;
  std::function<void()> OnConnect;
  std::function<void(int errorCode, const std::string& errorMessage)> OnNotConnected;
  std::function<void(int errorCode, const std::string& errorMessage)> OnError;
  // Checked while a dial waits: true stops it as when the program is ending (the half-made
  // link is taken down). Hang-ups are never stopped.
  std::function<bool()> StopRequested;

  // Rereads the entry names, firing OnEntryGet for each; 0, or kDialCannotReadPhoneBook.
  int FillEntries();
  // Username := the entry's stored user name; on failure OnError(code,
  // "GetEntryDialParams failed"). Returns 0 or the failure's code.
  int LoadEntryUser(const std::string& entryName);
  // For Entry: the stored user name; the stored password, empty when none is saved.
  // Return 0 or the failure's code (the out value is then empty).
  int GetEntryUser(std::string& user);
  int GetEntryPassword(std::string& password);

  // Hangs up the last dial, then dials Entry with Username and Password: OnDialing, then
  // OnConnect or OnNotConnected(code, text). An entry that cannot be dialled (missing, no Up
  // or Test command) gives OnError(code, "GetEntryDialParams failed") instead. A failed
  // dial whose Up command ran is cleaned up with the entry's Down command. 0 = connected.
  int Dial();
  // Some entry's Test command reports its connection up.
  bool IsConnected();
  // Hangs up the connection of the last successful dial (nothing when there is none).
  Status HangUp();
  // Hangs up every entry whose Test command reports it up; the first failure is returned,
  // the others are still tried.
  Status HangUpAll();

  // The entry of the last successful dial not hung up since, empty when none.
  const std::string& DialedEntry() const { return dialed_; }
  const std::string& PhoneBookFile() const { return path_; }

 private:
  std::optional<TPhoneBookEntry> ReadEntry(const std::string& name, TError& error) const;
  int ReadForEntry(std::string& out,
                   const std::function<std::string(const TPhoneBookEntry&)>& field);
  TCommandOutcome Run(const TPhoneBookEntry& entry, const std::string& command,
                      bool dialParameters, bool stopWhenEnding);
  TError BringUp(const TPhoneBookEntry& entry, bool& started);
  Status HangUpEntry(const TPhoneBookEntry& entry);
  bool TestSaysUp(const TPhoneBookEntry& entry);
  bool WaitForTest(const TPhoneBookEntry& entry, bool wantUp, bool stopWhenEnding);
  bool Stopping() const;

  TEventLoop& loop_;
  std::string path_;
  std::vector<std::string> entries_;
  bool installed_ = false;
  std::string dialed_;
};

}  // namespace support
