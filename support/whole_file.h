#pragma once
// Whole-file reads and atomic replacement, for the small files the programs keep (scripts,
// the phone book, INI files, the registry store, the directory cache). A replacement is
// written under a temporary name in the target's folder, synced, and renamed over the
// target, so a reader never sees half a file and a failed write leaves the old one.
// TReplacementFile does the same for files written piece by piece (decrypted files, files
// taken out of an archive), which may be too large to hold whole.
// Tests: tests/support/whole_file_test.cpp
#include <string>
#include <string_view>

#include "support/result.h"

namespace support {

// The file's bytes; the error carries errno (ENOENT when it does not exist).
Result<std::string> ReadWholeFile(const std::string& path);
// The target's folder must exist. `mode` applies to a new file (an existing one keeps its
// permission bits).
Status ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                             unsigned mode = 0644);
// The same, but the file gets `mode` also when it existed (a built program must end up
// executable whatever the file it replaces was).
Status ReplaceFileAtomicallyWithMode(const std::string& path, std::string_view bytes,
                                     unsigned mode);

// A file written under a temporary name in the target's folder; Commit syncs it and renames
// it over the target. Destroyed without Commit, it removes the temporary file and leaves the
// target as it was. An existing target's permission bits carry over, else `mode` applies.
class TReplacementFile {
 public:
  explicit TReplacementFile(std::string path, unsigned mode = 0644);
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  Status Open();
  Status Write(std::string_view bytes);
  Status Commit();

 private:
  std::string path_, temp_;
  unsigned mode_;
  int fd_ = -1;
};

}  // namespace support
