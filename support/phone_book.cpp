/*
 * Builds the phone book from an INI text. Each non-empty section becomes an entry whose keys fill
 * its commands, credentials and timeout; loading first reads the whole file.
 */
#include "support/phone_book.h"

#include "support/home_folder.h"
#include "support/ini_file.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace support {

namespace {

constexpr long long kMaxTimeoutSeconds = 3600;

TPhoneBookEntry ReadEntry(const TIniText& ini, const std::string& name) {
  TPhoneBookEntry entry{.Name = name};
  const auto get = [&](const char* key, std::string& out) {
    const std::string* value = ini.Find(name, key);
    if (value != nullptr) out = *value;
    // Returns whether the key is present, so a present but empty Password still sets
    // PasswordSaved.
    return value != nullptr;
  };
  get("Up", entry.Up);
  get("Down", entry.Down);
  get("Test", entry.Test);
  get("User", entry.User);
  entry.PasswordSaved = get("Password", entry.Password);
  std::string timeout;
  long long seconds = 0;
  // A timeout that is missing, not a number or outside 1..3600 leaves the default, so "Timeout=0"
  // keeps 60 seconds.
  if (get("Timeout", timeout) && TryParseInt(timeout, seconds) && seconds >= 1 &&
      seconds <= kMaxTimeoutSeconds)
    entry.TimeoutSeconds = static_cast<int>(seconds);
  return entry;
}

}  // namespace

const TPhoneBookEntry* TPhoneBook::Find(std::string_view name) const {
  for (const auto& e : Entries)
    if (SameText(e.Name, name)) return &e;
  return nullptr;
}

std::string PhoneBookPath() { return HomeFolder() + "/PhoneBook.ini"; }

TPhoneBook ParsePhoneBook(std::string_view text) {
  TPhoneBook book;
  const TIniText ini(text);
  for (const std::string& name : ini.Sections())
    if (!name.empty()) book.Entries.push_back(ReadEntry(ini, name));
  return book;
}

Result<TPhoneBook> LoadPhoneBook(const std::string& path) {
  auto text = ReadWholeFile(path);
  // Keeps the read error's code and adds the path to the message.
  if (!text) return SystemError(text.Error().Code, "Cannot read the phone book " + path);
  return ParsePhoneBook(text.Value());
}

}  // namespace support
