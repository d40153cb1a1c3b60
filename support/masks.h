#pragma once
// File masks: "*" stands for any run of characters, "?" for exactly one. A mask list is a
// ";"-separated text ("*.txt;*.zip") as the transfer commands take it.
// Tests: tests/support/masks_test.cpp
#include <string>
#include <string_view>
#include <vector>

namespace support {

// The parts of a ";"-separated mask text, ASCII lower-cased, sorted; duplicates and empty
// parts stay. An empty text gives the single mask "*".
std::vector<std::string> BuildMaskList(std::string_view masks);

// Case-sensitive wildcard test. "*.*" matches any name with a "."; an empty mask matches
// nothing. A literal after "*" may stand at any of its occurrences ("my.test.txt" matches
// "*.t?t").
bool MatchMask(std::string_view name, std::string_view mask);

// True for an empty list; otherwise the name, lower-cased and given a trailing "." when it has
// no "." at all (so "readme" matches "*.*"), matches one of the masks.
bool MatchesAnyMask(std::string_view name, const std::vector<std::string>& masks);

// The new name a mask rename gives `name`: mask and name are each cut at their last "." into a
// base and an extension, and in each part of the mask "*" stands for the whole matching part
// of the name and "?" for its character at that place. A mask without "." lets "*" stand for
// the whole name. "*.bak" renames "a.b.txt" to "a.b.bak"; "old_*" renames "x.txt" to
// "old_x.txt"; "?" "?-*.*" renames "ab123.log" to "ab-ab123.log".
std::string RenameByMask(std::string_view name, std::string_view mask);

}  // namespace support
