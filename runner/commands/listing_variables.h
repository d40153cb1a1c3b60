#pragma once
// What the listing commands share: a local entry's kind, size, date and identity, the numeric
// list variables, and the test that leaves out remote names no local file could have.
// Tests: tests/commands/listing_commands_test.cpp
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runner/core/script_oltavo.h"
#include "support/date_time.h"

namespace runner_commands {

struct TLocalStat {
  bool isDir = false;
  bool isLink = false;        // the entry itself is a symbolic link
  std::int64_t size = 0;
  support::TDateTime time{};  // last write, local time, year window applied
  std::string date;           // its date in the short date format
  dev_t device = 0;
  ino_t inode = 0;
};

// nullopt when the entry cannot be read. With `follow` a link reports what it points to
// (isLink still tells it was one).
std::optional<TLocalStat> StatLocal(const std::string& path, bool follow);

// A numeric list variable, held by the evaluator only: it is no typed variable and leaves
// REMOTENUMBER alone. Values are exact up to 2^53, far above any real size or count.
void SetListNumber(runner::TScriptOltavo& runner, const std::string& name, std::int64_t value);
// A listed size text as a number; empty or unreadable is 0.
std::int64_t ListedSizeValue(std::string_view size);
// False, with an error line and Success false, for a name that is empty, ".", "..", or holds
// "/", "\", NUL, CR or LF.
bool SafeRemoteName(runner::TScriptOltavo& runner, const std::string& name);

}  // namespace runner_commands
