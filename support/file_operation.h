#pragma once
// Copy, move, rename and delete of local files and folders, the way the runner's file
// commands ask for them: ";"-separated lists of names, wildcards ("*", "?") in the last part
// of a name, folders with everything below them. Built on std::filesystem and
// support/local_files.h, so an existing target is never replaced without being asked for,
// a copy appears only when complete, and a move deletes its source only after a good copy.
//
// Confirmations (replace a target, create a missing target folder, delete) go to OnConfirm;
// without a handler, as in a run without a display, the answer is no. A declined confirmation
// skips that entry and marks the operation aborted.
// Tests: tests/support/file_operation_test.cpp
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/result.h"

namespace support {

enum class TFileOp { foCopy, foDelete, foMove, foRename };

// The values are the shell's flag bits the scripts were written against.
enum class TFileOpFlag : unsigned {
  fofMultiDestFiles = 0x1,     // FilesTo names one target per source instead of one folder
  fofConfirmMouse = 0x2,       // no meaning here
  fofSilent = 0x4,             // no progress display (there is none anyway)
  fofRenameOnCollision = 0x8,  // an existing target makes the entry take "name (2).ext"
  fofNoConfirmation = 0x10,    // answer yes to every confirmation
  fofAllowUndo = 0x40,         // delete into the user's trash instead of for good
  fofFilesOnly = 0x80,         // wildcards match files only, not folders
  fofSimpleProgress = 0x100,   // no meaning here
  fofNoConfirmMkDir = 0x200,   // create a missing target folder without asking
};

class TFileOpFlags {
 public:
  TFileOpFlags() = default;
  TFileOpFlags(std::initializer_list<TFileOpFlag> flags) {
    for (TFileOpFlag f : flags) bits_ |= static_cast<unsigned>(f);
  }
  bool Has(TFileOpFlag f) const { return (bits_ & static_cast<unsigned>(f)) != 0; }

 private:
  unsigned bits_ = 0;
};

class TFileOperation {
 public:
  std::string FilesFrom;  // ";"-separated sources, wildcards allowed in the last part
  std::string FilesTo;    // the target (a folder for several sources), or one per source
  TFileOp Operation = TFileOp::foCopy;
  TFileOpFlags Flags;
  std::string ProgressTitle;
  std::function<bool(const std::string& question)> OnConfirm;

  // Runs the operation over every source; a failed entry does not stop the others.
  // Fails when any entry failed (the first failure; all are in Failures()) or a confirmation
  // was declined.
  Status Execute();
  bool OperationAborted() const { return aborted_; }
  const std::vector<TError>& Failures() const { return failures_; }

 private:
  bool Confirm(const std::string& question);
  std::vector<std::string> Expand(std::string source);
  void DeleteSource(const std::string& source);
  void TransferSource(const std::string& source, const std::string& target, bool intoFolder);
  void TransferEntry(const std::string& from, std::string to);
  bool EnsureFolder(const std::string& folder);
  void Fail(int code, const std::string& message) { failures_.push_back(TError{code, message}); }

  bool aborted_ = false;
  std::vector<TError> failures_;
};

}  // namespace support
