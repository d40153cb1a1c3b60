#include "support/phone_book.h"

#include "support/home_folder.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace support {

namespace {

constexpr long long kMaxTimeoutSeconds = 3600;

// Sets the key of an entry unless an earlier line set it already.
void ApplyKey(TPhoneBookEntry& entry, std::vector<std::string>& seen, const std::string& key,
              const std::string& value) {
  for (const auto& k : seen)
    if (SameText(k, key)) return;
  seen.push_back(key);
  if (SameText(key, "Up")) {
    entry.Up = value;
  } else if (SameText(key, "Down")) {
    entry.Down = value;
  } else if (SameText(key, "Test")) {
    entry.Test = value;
  } else if (SameText(key, "User")) {
    entry.User = value;
  } else if (SameText(key, "Password")) {
    entry.Password = value;
    entry.PasswordSaved = true;
  } else if (SameText(key, "Timeout")) {
    long long seconds = 0;
    if (TryParseInt(value, seconds) && seconds >= 1 && seconds <= kMaxTimeoutSeconds)
      entry.TimeoutSeconds = static_cast<int>(seconds);
  }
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
  TPhoneBookEntry* current = nullptr;  // nullptr: outside an entry, or in a repeated one
  std::vector<std::string> seen;       // keys the current entry has set
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.rfind(']');
      const std::string name = close == std::string::npos ? "" : Trim(line.substr(1, close - 1));
      current = nullptr;
      seen.clear();
      if (!name.empty() && book.Find(name) == nullptr) {
        book.Entries.push_back(TPhoneBookEntry{.Name = name});
        current = &book.Entries.back();
      }
      continue;
    }
    const size_t eq = line.find('=');
    if (current == nullptr || eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    if (!key.empty()) ApplyKey(*current, seen, key, Trim(line.substr(eq + 1)));
  }
  return book;
}

Result<TPhoneBook> LoadPhoneBook(const std::string& path) {
  auto text = ReadWholeFile(path);
  if (!text) return SystemError(text.Error().Code, "Cannot read the phone book " + path);
  return ParsePhoneBook(text.Value());
}

}  // namespace support
