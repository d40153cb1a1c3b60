/*
 * Carries out a TFileOperation: Execute splits the ";" lists, picks delete, one-target-per-source,
 * single-target or into-folder handling, and sends each source through Expand, which resolves
 * wildcards, to DeleteSource or TransferSource/TransferEntry. Failures are collected in failures_
 * instead of stopping the run. A declined confirmation sets aborted_. Both are reset at the start
 * of each Execute, so one object can run again.
 */
#include "support/file_operation.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "support/local_files.h"
#include "support/masks.h"
#include "support/trash.h"

namespace support {

namespace {

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  // Empty items are dropped, so "a;;b;" yields "a" and "b". The `<=` lets the loop look at the
  // last piece after the final ';'.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) items.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// A name without "." also matches as "name.", so "*.*" and "*." take names without extension.
bool WildcardMatch(const std::string& name, const std::string& mask) {
  return MatchMask(name, mask) ||
         (name.find('.') == std::string::npos && MatchMask(name + ".", mask));
}

const char* Verb(TFileOp op) {
  switch (op) {
    case TFileOp::foCopy: return "copy";
    case TFileOp::foDelete: return "delete";
    case TFileOp::foMove: return "move";
    case TFileOp::foRename: return "rename";
  }
  // Reached only for a value outside the enum; the switch covers every named operation.
  return "change";
}

}  // namespace

Status TFileOperation::Execute() {
  aborted_ = false;
  failures_.clear();
  // Sources and targets never hold empty strings, because SplitList drops them.
  const std::vector<std::string> sources = SplitList(FilesFrom);
  const std::vector<std::string> targets = SplitList(FilesTo);
  if (sources.empty()) Fail(EINVAL, "No files given");

  if (Operation == TFileOp::foDelete) {
    for (const auto& source : sources) DeleteSource(source);
  } else if (Flags.Has(TFileOpFlag::fofMultiDestFiles)) {
    if (targets.size() != sources.size()) {
      Fail(EINVAL, "One target is needed for each source");
    } else {
      for (size_t i = 0; i < sources.size(); ++i) TransferSource(sources[i], targets[i], false);
    }
  } else if (targets.size() != 1) {
    Fail(EINVAL, targets.empty() ? "No target given" : "Several targets need one per source");
  } else if (sources.size() == 1) {
    TransferSource(sources[0], targets[0], false);
  } else if (EnsureFolder(targets[0])) {
    for (const auto& source : sources) TransferSource(source, targets[0], true);
  }

  // The first entry failure is reported before a cancellation. Both can be set after the same run.
  if (!failures_.empty()) return failures_.front();
  if (aborted_) return TError{ECANCELED, "The file operation was cancelled"};
  return {};
}

bool TFileOperation::Confirm(const std::string& question) {
  if (Flags.Has(TFileOpFlag::fofNoConfirmation)) return true;
  // With no handler the answer is no, so the entry is skipped and the whole operation counts as
  // aborted.
  if (OnConfirm && OnConfirm(question)) return true;
  aborted_ = true;
  return false;
}

// The entries a source names: itself, or what its wildcard part matches, sorted. A trailing
// "/" is dropped, so that a link to a folder stays the link and is not taken for the folder.
std::vector<std::string> TFileOperation::Expand(std::string source) {
  while (source.size() > 1 && source.back() == '/') source.pop_back();
  const fs::path path(source);
  const std::string mask = path.filename().string();
  if (!HasWildcards(mask)) return {source};
  if (HasWildcards(path.parent_path().string())) {
    Fail(EINVAL, "Wildcards are only allowed in the last part of a name: " + source);
    return {};
  }
  const fs::path folder = path.parent_path();
  std::vector<std::string> matches;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!WildcardMatch(name, mask)) continue;
    if (Flags.Has(TFileOpFlag::fofFilesOnly) && IsDirectory(it->path().string())) continue;
    // An empty folder leaves the bare name, so matches stay relative, as the source was.
    matches.push_back((folder / name).string());
  }
  if (ec) {
    Fail(ec.value(), "Cannot read folder " + folder.string() + ": " + ec.message());
    return {};
  }
  if (matches.empty()) Fail(ENOENT, "No files match " + source);
  std::sort(matches.begin(), matches.end());
  return matches;
}

void TFileOperation::DeleteSource(const std::string& source) {
  for (const auto& entry : Expand(source)) {
    if (!PathExists(entry)) {
      Fail(ENOENT, "Cannot delete " + entry + ": No such file or directory");
      continue;
    }
    // The deletability check comes before the question, so the user is asked only about entries
    // that can be removed.
    if (Status allowed = CheckTreeDeletable(entry); !allowed) {
      failures_.push_back(allowed.Error());
      continue;
    }
    if (!Confirm("Delete " + entry + "?")) continue;
    // fofAllowUndo sends the entry to the trash; otherwise the whole tree is removed for good.
    const Status deleted =
        Flags.Has(TFileOpFlag::fofAllowUndo) ? MoveToTrash(entry) : RemoveTree(entry);
    if (!deleted) failures_.push_back(deleted.Error());
  }
}

// One source to one target. The target is a folder that receives the entries when asked for,
// when the source has wildcards or the target ends in "/", and (except for a rename) when it
// is an existing folder.
void TFileOperation::TransferSource(const std::string& source, const std::string& target,
                                    bool intoFolder) {
  const bool wildcards = HasWildcards(fs::path(source).filename().string());
  // The target cannot be empty here, since it comes from SplitList, so back() is safe. A rename
  // never treats an existing folder target as a container.
  intoFolder = intoFolder || wildcards || target.back() == '/' ||
               (Operation != TFileOp::foRename && IsDirectory(target));
  const std::vector<std::string> entries = Expand(source);
  if (entries.empty() || (intoFolder && !EnsureFolder(target))) return;
  for (const auto& entry : entries)
    TransferEntry(entry, intoFolder ? (fs::path(target) / fs::path(entry).filename()).string() : target);
}

void TFileOperation::TransferEntry(const std::string& from, std::string to) {
  const std::string verb = Verb(Operation);
  if (!PathExists(from)) {
    Fail(ENOENT, "Cannot " + verb + " " + from + ": No such file or directory");
    return;
  }
  // A copy follows a link it is given; a move takes the link itself.
  std::error_code ec;
  // symlink_status does not follow a link, so moving a link to a folder is not treated as moving
  // the folder.
  const bool folder = Operation == TFileOp::foCopy ? IsDirectory(from)
                                                    : fs::is_directory(fs::symlink_status(from, ec));
  if (folder && IsSameOrInside(to, from)) {
    if (Operation == TFileOp::foCopy && Flags.Has(TFileOpFlag::fofRenameOnCollision) &&
        fs::path(to).lexically_normal() == fs::path(from).lexically_normal()) {
      to = FreeName(to).string();  // a copy of a folder beside itself
    } else {
      Fail(EINVAL, "Cannot " + verb + " " + from + " into itself");
      return;
    }
  }
  bool replace = false;
  if (PathExists(to)) {
    // Errors from equivalent are left in ec and count as "not the same".
    const bool same = fs::equivalent(from, to, ec);
    if (Flags.Has(TFileOpFlag::fofRenameOnCollision)) {
      to = FreeName(to).string();
    } else if (same || Operation == TFileOp::foRename) {
      // A rename never replaces; nothing replaces an entry by itself.
      Fail(EEXIST, "Cannot " + verb + " " + from + ": " + to + " already exists");
      return;
    } else if (!Confirm("Replace " + to + "?")) {
      return;
    } else {
      replace = true;
    }
  }
  // The helpers append their own errors to failures_.
  if (Operation == TFileOp::foCopy) CopyEntry(from, to, replace, failures_);
  else MoveEntry(from, to, replace, failures_);
}

bool TFileOperation::EnsureFolder(const std::string& folder) {
  if (IsDirectory(folder)) return true;
  if (PathExists(folder)) {
    Fail(ENOTDIR, "Not a folder: " + folder);
    return false;
  }
  // Creating a folder asks first unless fofNoConfirmMkDir or fofNoConfirmation is set.
  // create_directories also makes the missing parents.
  if (!Flags.Has(TFileOpFlag::fofNoConfirmMkDir) && !Confirm("Create the folder " + folder + "?"))
    return false;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) Fail(ec.value(), "Cannot create the folder " + folder + ": " + ec.message());
  return !ec;
}

}  // namespace support
