#pragma once
// One file's download or upload as every transfer family runs it (the size for the progress
// display, the run's mode pushed and told, the transfer guard and the resume answers for this
// transfer only), the remote name an upload gets, and the local files a mask selects for the
// wildcard uploads.
// Tests: tests/commands/get_commands_test.cpp, send_commands_test.cpp,
// conditional_commands_test.cpp (through the commands that use them)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_info.h"
#include "engine/ftp_outcome.h"
#include "runner/commands/ftp_connection.h"
#include "runner/commands/statement_table.h"

namespace runner_commands {

// A listed size as a byte count; nullopt when missing or beyond 64 bits.
std::optional<std::int64_t> ListedSize(const engine::MFtpFileInfo& entry);

// RETR `remote` into `local`; `append` adds it after the local file. The guard sets Success
// false when it cancels: that is a failure whatever the engine says.
engine::TFtpOutcome GuardedDownload(const TStatementCall& call, std::string_view remote, std::string_view local,
                                    std::int64_t size, bool append = false);
// STOR `local` as `remote` (APPE when `append`; REST from `resumeOffset` when `resume`), with
// the same rule for the guard's cancel.
engine::TFtpOutcome GuardedUpload(const TStatementCall& call, const std::string& local, std::string_view remote,
                                  bool append = false, bool resume = false, std::int64_t resumeOffset = 0);

// The remote name an upload gets: case forcing changes the file name, never the directories
// on the way to it.
std::string ForcedRemote(const TFtpConnection& ftp, const std::string& remote);

// A local path split into its folder ("." for a bare name, "/" at the root) and its last
// component (a mask or a name).
struct TLocalMask {
  std::string dir, mask;
};
TLocalMask SplitLocalMask(const std::string& path);
// `dir` + "/" + `name` without a double "/" at the root.
std::string LocalJoin(const std::string& dir, const std::string& name);
// The ordinary files of `dir` whose names match `mask`, sorted by name so that a run uploads
// in the same order on every file system. Directories, and hidden files (a leading "."), are
// left out. nullopt when the folder cannot be read.
std::optional<std::vector<std::string>> LocalMatchingFiles(const std::string& dir, const std::string& mask);

}  // namespace runner_commands
