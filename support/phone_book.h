#pragma once
// The dial-up phone book: the file "PhoneBook.ini" in the home folder. Each entry names the
// commands that bring a connection up, take it down and tell whether it is up; the dialler
// (support/dialup.h) runs them. Without the file, or with no entry in it, dial-up counts as
// not installed and the machine as online.
//
//   ; comment lines start with ';' or '#'
//   [Office]                      entry name: the text between the brackets, trimmed
//   Up=pon office                 brings the connection up (exit code 0: it worked)
//   Down=poff office              takes it down again (exit code 0: it worked)
//   Test=test -e /sys/class/net/ppp0    exit code 0 while the connection is up
//   User=alice                    stored user name (optional)
//   Password=secret               stored password (optional; absent: none saved)
//   Timeout=90                    deadline in seconds (1-3600; default 60) for each command
//                                 run, and for the wait until Test agrees after Up or Down
//
// Keys are case-insensitive; the first occurrence of a key (and of an entry name) counts.
// Values are taken as written, trimmed. Commands are split into arguments with double quotes
// grouping (support/command_split.h), found through PATH, and started without a shell, in a
// process group of their own, with standard input from /dev/null. Every command gets the
// variable QUINDLE_DIAL_ENTRY (the entry's name); Up also gets QUINDLE_DIAL_USER and
// QUINDLE_DIAL_PASSWORD, the dial's user name and password (at most 256 bytes each), so that
// no password appears on a command line. Up may return before the link is up: the dialler
// then runs Test every half second until it succeeds or the deadline passes; after Down, until
// Test fails. A command past its deadline is stopped (SIGTERM, then SIGKILL) with its process
// group. The file may hold passwords: keep it readable by its owner only.
// Tests: tests/support/phone_book_test.cpp
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace support {

inline constexpr int kDefaultDialTimeoutSeconds = 60;

struct TPhoneBookEntry {
  std::string Name{};
  std::string Up{}, Down{}, Test{};  // command texts; empty when the key is missing
  std::string User{};
  std::string Password{};
  bool PasswordSaved = false;  // the entry has a Password key (it may be empty)
  int TimeoutSeconds = kDefaultDialTimeoutSeconds;
};

struct TPhoneBook {
  std::vector<TPhoneBookEntry> Entries;  // in file order, names unique (ASCII case folded)

  // The entry of that name (ASCII case-insensitive), nullptr when there is none.
  const TPhoneBookEntry* Find(std::string_view name) const;
};

// <home folder>/PhoneBook.ini
std::string PhoneBookPath();
// Parses the text of a phone book; any bytes are accepted.
TPhoneBook ParsePhoneBook(std::string_view text);
// Reads and parses the file; an error when it cannot be read (ENOENT when it does not exist).
Result<TPhoneBook> LoadPhoneBook(const std::string& path);

}  // namespace support
