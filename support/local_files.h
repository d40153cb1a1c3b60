#pragma once
// Steps on local files that the file operations are built from. None of them replaces an
// existing entry unless told to, and none deletes anything before the step it depends on was
// confirmed: a copy lands under a temporary name and is renamed into place only when
// complete; a move across file systems deletes its source only after the copy succeeded;
// whole-tree deletion refuses the paths that would take more than was named.
// Tests: tests/support/local_files_test.cpp
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace support {

namespace fs = std::filesystem;

// The path exists (following links) and is a directory.
bool IsDirectory(const std::string& path);
// Writes all of `bytes` to `fd`, going on after interrupted or partial writes; false (errno
// set) on an error.
bool WriteAll(int fd, std::string_view bytes);
// Anything at the path, a dangling link included.
bool PathExists(const fs::path& path);
// `inner` is `outer` or lies below it (after resolving links and "..").
bool IsSameOrInside(const fs::path& inner, const fs::path& outer);

// rename() that fails with EEXIST instead of replacing an existing target.
Status RenameNoReplace(const fs::path& from, const fs::path& to);
// The n-th name tried for `target` on a collision: n = 1 is `target` itself, then
// "name (2).ext", "name (3).ext", ... (a folder or a dot file has no extension to keep apart).
fs::path CollisionName(const fs::path& target, unsigned n);
// The first CollisionName of `target` where nothing is.
fs::path FreeName(const fs::path& target);

// Refuses to delete a whole tree at an empty path, the root, "." or "..": a path whose last
// part is "." or ".." ("dir/sub/.."), and one that comes to the root ("/tmp/..").
Status CheckTreeDeletable(const std::string& path);
// Deletes a file, link or whole tree for good, after CheckTreeDeletable.
Status RemoveTree(const fs::path& path);

// Copies a file, or a folder with everything below it (links inside are copied as links),
// to `to`. With `replace` an existing file is replaced and an existing folder receives the
// contents; without, an existing target is a failure. A link named as `from` is followed
// unless `keepLink`. Each failed entry is added to `failures`; true when there was none.
bool CopyEntry(const fs::path& from, const fs::path& to, bool replace,
               std::vector<TError>& failures, bool keepLink = false);
// Moves by renaming; across file systems by copying and then deleting the source.
bool MoveEntry(const fs::path& from, const fs::path& to, bool replace,
               std::vector<TError>& failures);

}  // namespace support
