/*
 * TRegistry holds only a root key and a current key path; the data lives in the root key's file
 * and is never cached. Every read loads and parses the whole file through LoadHive, so it sees
 * what other processes wrote. Every change goes through UpdateHive, which locks the store,
 * re-reads it, lets a lambda edit the parsed hive and writes the hive back. The typed Read and
 * Write helpers all go through the private Read and Write, which need a key opened by OpenKey
 * first.
 */
#include "support/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "support/home_folder.h"
#include "support/registry_file.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace support {

namespace {

// The store's state now; an unreadable file reads as empty.
TRegHive LoadHive(TRootKey root) {
  // Any read error, a missing file included, gives an empty hive, so readers never fail on the
  // store itself.
  const auto text = ReadWholeFile(RegistryFileName(root));
  return text ? ParseRegistryText(text.Value()) : TRegHive{};
}

// Runs `change` on the stored state under the root key's lock and stores the
// result.
template <class Change>
Status UpdateHive(TRootKey root, Change change) {
  const std::string file = RegistryFileName(root);
  // The lock sits on a separate ".lock" file, which stays in place while the data file is
  // replaced.
  const int lock = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return LastSystemError("Cannot lock " + file);
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  Status result;
  auto text = ReadWholeFile(file);
  // A missing file is a store not yet written and starts empty. Any other read error aborts
  // without writing, so a store that could not be read is never overwritten with an empty one.
  if (!text && text.Error().Code != ENOENT) {
    result = text.Error();
  } else {
    TRegHive hive = text ? ParseRegistryText(text.Value()) : TRegHive{};
    // A change that fails writes nothing.
    result = change(hive);
    if (result) result = ReplaceFileAtomically(file, RegistryText(hive), 0600);
  }
  ::close(lock);  // also releases the lock
  return result;
}

TError NoCurrentKey() { return TError{0, "No registry key is open"}; }

}  // namespace

std::string_view RootKeyName(TRootKey root) {
  switch (root) {
    case TRootKey::ClassesRoot:
      return "HKEY_CLASSES_ROOT";
    case TRootKey::CurrentUser:
      return "HKEY_CURRENT_USER";
    case TRootKey::LocalMachine:
      return "HKEY_LOCAL_MACHINE";
    case TRootKey::Users:
      return "HKEY_USERS";
    case TRootKey::CurrentConfig:
      return "HKEY_CURRENT_CONFIG";
    case TRootKey::DynData:
      return "HKEY_DYN_DATA";
  }
  // Reached only for a value outside the enumerators.
  return "HKEY_CURRENT_USER";
}

std::string RegistryFileName(TRootKey root) {
  return HomeSubfolder("Registry") + "/" + std::string(RootKeyName(root)) + ".reg";
}

bool TRegistry::OpenKey(std::string_view path, bool canCreate) {
  const std::string key = NormalizeKeyPath(path);
  // The existence check reads without the lock; the creation then happens under it.
  if (!LoadHive(root_).Exists(key)) {
    // A Status converts to false on failure, so a store that cannot be written makes OpenKey fail
    // and leaves the current key unchanged.
    if (!canCreate || !UpdateHive(root_, [&](TRegHive &hive) {
          hive.Add(key);
          return Status{};
        }))
      return false;
  }
  current_ = key;
  open_ = true;
  return true;
}

bool TRegistry::KeyExists(std::string_view path) const {
  return LoadHive(root_).Exists(NormalizeKeyPath(path));
}

bool TRegistry::ValueExists(std::string_view name) const {
  const TRegHive hive = LoadHive(root_);
  const TRegKey *key = open_ ? hive.Find(current_) : nullptr;
  return key != nullptr && key->Find(name) != nullptr;
}

std::vector<std::string> TRegistry::GetKeyNames() const {
  std::vector<std::string> names;
  if (!open_) return names;
  for (const auto &key : LoadHive(root_).Keys) {
    if (!IsBelow(key.Path, current_)) continue;
    // Skips the current path and its backslash; at the root (an empty path) names start at 0.
    const size_t start = current_.empty() ? 0 : current_.size() + 1;
    // Takes the part up to the next backslash. With current "Software" and key
    // "Software\Maker\Product", start is 9 and the name is "Maker". Without a further backslash,
    // find gives npos and substr takes the rest.
    const std::string name = key.Path.substr(start, key.Path.find('\\', start) - start);
    bool seen = false;
    // Names compare without case, so the first spelling in the file wins and the names keep the
    // file's order.
    for (const auto &n : names) seen = seen || SameText(n, name);
    if (!seen) names.push_back(name);
  }
  return names;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  std::vector<std::string> names;
  const TRegHive hive = LoadHive(root_);
  if (const TRegKey *key = open_ ? hive.Find(current_) : nullptr)
    for (const auto &v : key->Values) names.push_back(v.Name);
  return names;
}

Result<TRegValue> TRegistry::Read(std::string_view name, TRegDataType type) const {
  if (!open_) return NoCurrentKey();
  const TRegHive hive = LoadHive(root_);
  const TRegKey *key = hive.Find(current_);
  const TRegValue *value = key != nullptr ? key->Find(name) : nullptr;
  if (value == nullptr) return TError{ENOENT, "Registry value not found: " + std::string(name)};
  // A type mismatch has code 0, unlike a missing value's ENOENT, which ReadString tells apart.
  if (value->Type != type) return TError{0, "Invalid data type for '" + std::string(name) + "'"};
  return *value;
}

Result<std::string> TRegistry::ReadString(std::string_view name) const {
  const auto value = Read(name, TRegDataType::String);
  if (value) return value.Value().Bytes;
  // Only a missing value in an open key becomes the empty text; a type mismatch or a missing open
  // key stays an error.
  if (value.Error().Code == ENOENT && open_) return std::string();
  return value.Error();
}

Result<std::int32_t> TRegistry::ReadInteger(std::string_view name) const {
  const auto value = Read(name, TRegDataType::Integer);
  if (!value) return value.Error();
  return value.Value().Integer;
}

Result<bool> TRegistry::ReadBool(std::string_view name) const {
  const auto value = ReadInteger(name);
  if (!value) return value.Error();
  return value.Value() != 0;
}

Result<std::string> TRegistry::ReadBinaryData(std::string_view name) const {
  const auto value = Read(name, TRegDataType::Binary);
  if (!value) return value.Error();
  return value.Value().Bytes;
}

Result<double> TRegistry::ReadDateTime(std::string_view name) const {
  const auto bytes = ReadBinaryData(name);
  if (!bytes) return bytes.Error();
  // Exactly sizeof(double) bytes, in the host byte order WriteDateTime stored them in; memcpy
  // makes no alignment assumption.
  if (bytes.Value().size() != sizeof(double))
    return TError{0, "Invalid data type for '" + std::string(name) + "'"};
  double value = 0;
  std::memcpy(&value, bytes.Value().data(), sizeof value);
  return value;
}

Status TRegistry::Write(TRegValue value) {
  if (!open_) return NoCurrentKey();
  return UpdateHive(root_, [&](TRegHive &hive) {
    TRegKey &key = hive.Add(current_);
    // Replacing in place keeps the value's position, so GetValueNames keeps creation order; new
    // values are appended.
    if (TRegValue *old = key.Find(value.Name)) {
      value.Name = old->Name;  // the first spelling stays
      *old = std::move(value);
    } else {
      key.Values.push_back(std::move(value));
    }
    return Status{};
  });
}

Status TRegistry::WriteString(std::string_view name, std::string_view value) {
  return Write(
      {.Name = std::string(name), .Type = TRegDataType::String, .Bytes = std::string(value)});
}

Status TRegistry::WriteInteger(std::string_view name, std::int32_t value) {
  return Write({.Name = std::string(name), .Type = TRegDataType::Integer, .Integer = value});
}

Status TRegistry::WriteBool(std::string_view name, bool value) {
  // Stored as the integer 1 or 0, so ReadInteger reads it too.
  return WriteInteger(name, value ? 1 : 0);
}

Status TRegistry::WriteBinaryData(std::string_view name, std::string_view bytes) {
  return Write(
      {.Name = std::string(name), .Type = TRegDataType::Binary, .Bytes = std::string(bytes)});
}

Status TRegistry::WriteDateTime(std::string_view name, double value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return WriteBinaryData(name, bytes);
}

Status TRegistry::DeleteValue(std::string_view name) {
  if (!open_) return NoCurrentKey();
  return UpdateHive(root_, [&](TRegHive &hive) -> Status {
    TRegKey *key = hive.Find(current_);
    // Checked first, so a missing value reports ENOENT and nothing is written.
    if (key == nullptr || key->Find(name) == nullptr)
      return TError{ENOENT, "Registry value not found: " + std::string(name)};
    // Removes every value whose name matches without case.
    std::erase_if(key->Values, [&](const TRegValue &v) { return SameText(v.Name, name); });
    return {};
  });
}

Status TRegistry::DeleteKey(std::string_view path) {
  // The path is taken from the root, not from the current key.
  const std::string key = NormalizeKeyPath(path);
  if (key.empty()) return TError{0, "The root key cannot be deleted"};
  return UpdateHive(root_, [&](TRegHive &hive) -> Status {
    if (!hive.Exists(key)) return TError{ENOENT, "Registry key not found: " + key};
    std::erase_if(hive.Keys,
                  [&](const TRegKey &k) { return SameText(k.Path, key) || IsBelow(k.Path, key); });
    return {};
  });
}

}  // namespace support
