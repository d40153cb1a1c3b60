#pragma once
// The local side of a transfer. A download that replaces (or creates) its target writes to a
// temporary file in the target's folder and renames it over the target only when the
// transfer was confirmed complete, so a failed or cancelled download leaves the old file as
// it was and no half-written file under the target's name. Resume and append continue the
// existing file on purpose. An upload reads its source without asking for write access.
// Tests: tests/engine/transfer_file_test.cpp
#include <cstdint>
#include <string>

#include "support/result.h"

namespace engine {

class TTransferFile {
 public:
  TTransferFile() = default;
  ~TTransferFile();  // abandons whatever was not committed
  TTransferFile(const TTransferFile&) = delete;
  TTransferFile& operator=(const TTransferFile&) = delete;

  // Download target: true in `exists` when something is at the path; an existing target must
  // be a regular file (links followed) that we may read and write.
  support::Status CheckTarget(const std::string& path, bool& exists);
  // Writing a new version of the target: a temporary file beside it.
  support::Status BeginReplace(const std::string& path);
  // Writing after the end of the existing target (resume, append); its size is Size().
  support::Status BeginContinue(const std::string& path);
  // Upload source, read only.
  support::Status OpenSource(const std::string& path);

  support::Status Write(const char* bytes, std::size_t count);
  // Reads up to `count` bytes at `offset`; the number read (0 at the end).
  support::Result<std::size_t> ReadAt(char* bytes, std::size_t count, std::int64_t offset);
  // Makes the written bytes the target's: syncs them to the disk when asked (`sync`; without
  // it a crash of the machine soon after may lose them, as with curl or wget), and renames
  // the temporary file over the target (keeping the old file's permission bits).
  support::Status Commit(bool sync);
  // Closes; a temporary file is removed, the target stays as it was.
  void Abandon();

  bool IsOpen() const { return fd_ >= 0; }
  std::int64_t Size() const { return size_; }  // at opening
  const std::string& TemporaryPath() const { return temp_; }

 private:
  int fd_ = -1;
  std::int64_t size_ = 0;
  std::string target_;
  std::string temp_;  // empty unless writing a replacement
  unsigned mode_ = 0;
  bool keepMode_ = false;
  std::string absentTarget_;  // the path CheckTarget found nothing at
};

}  // namespace engine
