#pragma once
// The text form of one root key of the registry store (support/registry.h):
// parsing, which accepts any bytes and keeps aside what it cannot read, and
// writing, which escapes every byte that could break a line or a name so that
// what was written reads back the same. Lines a hand edit left that are not
// values (an unknown type, no "=", a comment) are written back as they were.
// Tests: tests/support/registry_test.cpp, tests/commands/storage_commands_test.cpp
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/registry.h"

namespace support {

struct TRegValue {
  std::string Name{};
  TRegDataType Type = TRegDataType::String;
  std::string Bytes{};       // String and Binary
  std::int32_t Integer = 0;  // Integer
};

struct TRegKey {
  std::string Path;  // parts joined by "\", as first created
  std::vector<TRegValue> Values{};
  std::vector<std::string> Kept{};  // lines that are not values, written after them

  TRegValue *Find(std::string_view name);
  const TRegValue *Find(std::string_view name) const;
};

struct TRegHive {
  std::vector<TRegKey> Keys;
  std::vector<std::string> Kept{};  // lines before the first key that are not ours

  TRegKey *Find(std::string_view path);
  const TRegKey *Find(std::string_view path) const;
  // The key itself is stored, or a key below it is.
  bool Exists(std::string_view path) const;
  TRegKey &Add(std::string_view path);  // the existing key, or a new one
};

// "\a\\b\" becomes "a\b": no empty parts, no leading or trailing separator.
std::string NormalizeKeyPath(std::string_view path);
// `path` lies strictly below `parent` ("" is the root).
bool IsBelow(std::string_view path, std::string_view parent);

TRegHive ParseRegistryText(std::string_view text);
std::string RegistryText(const TRegHive &hive);

}  // namespace support
