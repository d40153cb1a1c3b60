#pragma once
// A download that lands in its target folder under a temporary name and replaces the target
// only when it is complete, so a failed fetch leaves an existing file as it was. The
// temporary file is removed unless it was committed.
// Tests: tests/commands/http_commands_test.cpp
#include <string>

#include "support/result.h"

namespace runner_commands {

class TTempDownload {
 public:
  TTempDownload() = default;
  ~TTempDownload();
  TTempDownload(const TTempDownload&) = delete;
  TTempDownload& operator=(const TTempDownload&) = delete;

  // Creates the temporary file in `folder`.
  support::Status Open(const std::string& folder);
  int Fd() const { return fd_; }
  // Syncs the data and renames the file over `target` (an existing target keeps its
  // permission bits).
  support::Status Commit(const std::string& target);

 private:
  void Discard();
  int fd_ = -1;
  std::string temp_;
};

}  // namespace runner_commands
