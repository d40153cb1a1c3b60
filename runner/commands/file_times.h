#pragma once
// The times the conditional transfers compare, as seconds of the civil (wall-clock) time: a
// remote listing entry's date and time as the listing parser wrote it, a local file's
// modification time in local time, and now. Comparing numbers, never date texts, keeps years
// such as 2020 and 2021 in order; the run's host time-zone offset is added by the caller.
// Tests: tests/commands/conditional_commands_test.cpp
#include <optional>
#include <string>

namespace runner_commands {

// Which files a conditional transfer copies, both ways: NEWER those newer than the copy they
// would replace (or without one), OLDER those older than an existing copy, NEW those without.
enum class TCopyIf { Newer, Older, New };
// "NEWER", "OLDER", "NEW".
std::string Label(TCopyIf kind);
// `source`: the time of the file that would be copied; `target`: the time of the copy it
// would replace, nullopt when there is none. Equal times never copy.
bool ShouldCopy(TCopyIf kind, long long source, std::optional<long long> target);

// "yyyy-mm-dd[ hh:nn[:ss]]"; nullopt when the text holds no date or the parser's own
// "could not read" date.
std::optional<long long> ListingSeconds(const std::string& text);
// The modification time of the local entry (any kind, a link itself unless `followLinks`);
// nullopt when nothing is there.
std::optional<long long> LocalSeconds(const std::string& path, bool followLinks = false);
long long NowSeconds();

}  // namespace runner_commands
