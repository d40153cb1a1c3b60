#pragma once
// The questions about remote files that IF conditions and REMOTE-EXISTS( ask: whether a name
// (or mask) is listed as a file or directory, and the size of a file. A name with a directory
// is looked up there and the current remote directory is restored afterwards. They never
// change Success: a directory that cannot be entered or listed answers "no".
// Tests: tests/commands/remote_file_commands_test.cpp
#include <string>

#include "runner/commands/ftp_connection.h"

namespace runner_commands {

// True when a plain file of that name (or matching that mask) is listed. Writes no line.
bool RemoteFileListed(TFtpConnection& ftp, const std::string& name);
// remote-exists(: a file, or else a directory, matches; one line either way.
bool RemoteEntryExists(TFtpConnection& ftp, const std::string& name);
// remote-direxists(: a directory matches; one line either way.
bool RemoteDirectoryExists(TFtpConnection& ftp, const std::string& name);
// remote-filesize(: the listed size, -1 when missing or unreadable. Writes no line.
long long RemoteSizeOf(TFtpConnection& ftp, const std::string& name);

}  // namespace runner_commands
