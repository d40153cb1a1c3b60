#pragma once
// The user's trash in the freedesktop.org layout, so that file managers can list and restore
// what the programs deleted: the entry moves to $XDG_DATA_HOME/Trash/files/ (default
// ~/.local/share/Trash) and a "name.trashinfo" in Trash/info/ records where it came from and
// when it was deleted.
// Tests: tests/support/trash_test.cpp
#include <string>

#include "support/result.h"

namespace support {

// The home trash folder (created on first use by MoveToTrash).
std::string TrashFolder();
// Moves a file, link or whole folder into the trash. Refuses what CheckTreeDeletable refuses
// and anything that holds the trash itself. Another file system is crossed by copying; the
// original goes only once the copy is complete.
Status MoveToTrash(const std::string& path);

}  // namespace support
