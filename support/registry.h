#pragma once
// The registry store: what the Windows registry kept for the programs (the
// editor's options, the script commands REG...READ and REG...WRITE) lives in
// one text file per root key under the home folder's Registry/
// ("HKEY_CURRENT_USER.reg", ...). Key paths use "\" between their parts; key
// and value names match without regard to ASCII letter case; values are typed
// (string, 32-bit integer, binary) and may hold any byte. Every write re-reads
// the file under a lock and replaces it atomically, so the runner and the
// editor can write at once without losing each other's values; every read sees
// the file as it is now. File format (any bytes are accepted when reading;
// damaged lines are skipped):
//   [Software\Maker\Product]          a key, written as created
//   Name=sz:text                      string; %XX stands for control bytes, '%'
//   and DEL Count=dword:42                    32-bit integer Stamp=hex:0011aabb
//   binary
// Names escape control bytes, '%', '=' and ']' as %XX as well.
// Tests: tests/support/registry_test.cpp
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace support {

struct TRegValue;
enum class TRootKey { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig, DynData };
enum class TRegDataType { String, Integer, Binary };

// "HKEY_CURRENT_USER" and so on.
std::string_view RootKeyName(TRootKey root);
// <home folder>/Registry/<root key name>.reg
std::string RegistryFileName(TRootKey root);

class TRegistry {
 public:
  explicit TRegistry(TRootKey root = TRootKey::CurrentUser) : root_(root) {}

  TRootKey RootKey() const { return root_; }
  // Makes `path` the current key. A missing key is created (and stored) when
  // canCreate, otherwise false. Also false when the store cannot be written.
  bool OpenKey(std::string_view path, bool canCreate);
  void CloseKey() {
    current_.clear();
    open_ = false;
  }
  bool HasCurrentKey() const { return open_; }
  const std::string &CurrentPath() const { return current_; }

  bool KeyExists(std::string_view path) const;
  bool ValueExists(std::string_view name) const;
  std::vector<std::string> GetKeyNames() const;    // direct subkeys of the current key
  std::vector<std::string> GetValueNames() const;  // in the order they were created

  // A missing string reads as the empty text; a value of another type is an
  // error.
  Result<std::string> ReadString(std::string_view name) const;
  // Missing values and values of another type are errors.
  Result<std::int32_t> ReadInteger(std::string_view name) const;
  Result<bool> ReadBool(std::string_view name) const;  // any integer but 0 is true
  Result<std::string> ReadBinaryData(std::string_view name) const;
  // Eight bytes of binary data holding an IEEE double (days since 1899-12-30).
  Result<double> ReadDateTime(std::string_view name) const;

  Status WriteString(std::string_view name, std::string_view value);
  Status WriteInteger(std::string_view name, std::int32_t value);
  Status WriteBool(std::string_view name, bool value);
  Status WriteBinaryData(std::string_view name, std::string_view bytes);
  Status WriteDateTime(std::string_view name, double value);

  Status DeleteValue(std::string_view name);
  // Removes the key with every key below it. `path` is relative to the root.
  Status DeleteKey(std::string_view path);

 private:
  Status Write(TRegValue value);
  Result<TRegValue> Read(std::string_view name, TRegDataType type) const;

  TRootKey root_;
  std::string current_;
  bool open_ = false;
};

}  // namespace support
