/*
 * Answers questions about remote files by listing a directory and matching names against a mask. A
 * path holding '/' is looked up from inside its directory part, and the previous current directory
 * is restored afterwards when it was known and the connection still stands. A path without '/' is
 * looked up where the server already is. LookUp gathers one listing into a TListed whose empty
 * flag stays true when the connection is gone, the directory cannot be entered or the listing
 * fails, so those cases read as an empty directory. The existence checks write one transcript line
 * per answer; RemoteFileListed and RemoteSizeOf write none.
 */
#include "runner/commands/remote_queries.h"

#include <functional>

#include "runner/commands/transfer_helpers.h"

namespace runner_commands {

using runner::TranscriptKind;

namespace {

constexpr char Q = '"';

// Runs `look` in the directory part of `path` (when it has one) and changes back afterwards.
// False when the directory could not be entered: then nothing was looked at.
bool InDirectoryOf(TFtpConnection& connection, const std::string& path, const std::function<void()>& look) {
  engine::TZrNMFTP& ftp = connection.FTP;
  if (path.find('/') == std::string::npos) {
    look();
    return true;
  }
  const std::string previous = ftp.GetCurrentDirectory();
  // A refused change leaves the server where it was, so look never runs and the caller's defaults
  // stand.
  if (!ftp.ChangeDirectory(RemoteDirPart(path)).Ok) return false;
  look();
  // The outcome is ignored, so a failed change back goes unreported; with an unknown previous
  // directory the server stays in the one entered.
  if (!previous.empty() && ftp.Connected()) (void)ftp.ChangeDirectory(previous);
  return true;
}

bool AnyMatches(const engine::TMFtpFileInfoList& list, const std::string& mask) {
  for (int i = 0; i < list.Count(); ++i)
    if (MatchesMask(list.Item(i).FileName, mask)) return true;
  return false;
}

struct TListed {
  // empty starts true, so a lookup that never produced a listing reads as an empty directory.
  bool listed = false, file = false, directory = false, empty = true;
};

TListed LookUp(TFtpConnection& connection, const std::string& path) {
  TListed found;
  const std::string name = RemoteNamePart(path);
  engine::TZrNMFTP& ftp = connection.FTP;
  if (!ftp.Connected()) return found;
  InDirectoryOf(connection, path, [&] {
    if (!ftp.ListDirectory("").Ok) return;
    found.listed = true;
    found.empty = ftp.Files.Count() == 0 && ftp.Directories.Count() == 0;
    found.file = AnyMatches(ftp.Files, name);
    found.directory = AnyMatches(ftp.Directories, name);
  });
  return found;
}

void Write(TFtpConnection& connection, const std::string& text) {
  connection.Runner().WriteTranscript(TranscriptKind::trExecution, "   ---> " + text);
}

// A question about the server without a connection answers no, and says why: "no such
// file" would mislead whoever reads the transcript.
bool Unconnected(TFtpConnection& connection) {
  if (connection.FTP.Connected()) return false;
  connection.Runner().WriteTranscript(TranscriptKind::trAlways, "   ---> Error: Not connected to a server!");
  return true;
}

}  // namespace

bool RemoteFileListed(TFtpConnection& ftp, const std::string& name) { return LookUp(ftp, name).file; }

bool RemoteEntryExists(TFtpConnection& ftp, const std::string& name) {
  if (Unconnected(ftp)) return false;
  const TListed found = LookUp(ftp, name);
  // Also reached when the directory could not be entered or listed, since empty then keeps its
  // default.
  if (found.empty) {
    Write(ftp, "No Remote file " + std::string(1, Q) + name + Q + "!");
    return false;
  }
  if (!found.file && !found.directory) {
    Write(ftp, "No Remote " + std::string(1, Q) + name + Q + "!");
    return false;
  }
  Write(ftp, "Remote file " + std::string(1, Q) + RemoteNamePart(name) + Q + " exists!");
  return true;
}

bool RemoteDirectoryExists(TFtpConnection& ftp, const std::string& name) {
  if (Unconnected(ftp)) return false;
  if (!LookUp(ftp, name).directory) {
    Write(ftp, "No Remote directory " + std::string(1, Q) + name + Q + "!");
    return false;
  }
  Write(ftp, "Remote directory " + std::string(1, Q) + RemoteNamePart(name) + Q + " exists!");
  return true;
}

long long RemoteSizeOf(TFtpConnection& connection, const std::string& name) {
  long long size = -1;
  if (!connection.FTP.Connected()) return size;
  InDirectoryOf(connection, name, [&] {
    // Only the name part is asked for, because the lookup already runs inside the directory part;
    // a missing size becomes -1.
    size = RemoteFileSize(connection, RemoteNamePart(name)).value_or(-1);
  });
  return size;
}

}  // namespace runner_commands
