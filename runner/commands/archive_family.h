#pragma once
// The parts of the archive family, one module each: zip archives (PREPAREZIP, ZIPPASSWORD,
// ADDTOZIP, ZIP), extraction (UNZIP) and RC4 encryption (ENCRYPTPASSWORD, ENCRYPTFILE,
// DECRYPTFILE, ENCRYPTSTRING, DECRYPTSTRING); each lists its statements' rows. The files
// ADDTOZIP collects are the family's state for the run (TFamilyState::ZipFileSpecs).
// Tests: tests/commands/archive_commands_test.cpp, tests/scripts/archive_files.ftp
#include <span>
#include <string>
#include <string_view>

#include "runner/commands/statement_table.h"

namespace runner_commands {

std::span<const TStatementRow> ZipStatements();
std::span<const TStatementRow> UnzipStatements();
std::span<const TStatementRow> EncryptionStatements();

// The trimmed ZIPFILENAME; when it is empty, the "No filename" error line is written and the
// result is empty (ZIP and UNZIP both stop then).
std::string ArchiveNameOrSay(runner::TScriptOltavo& runner);

// Archive passwords are cut to this many bytes, the same for ZIP and UNZIP.
inline constexpr size_t kZipPasswordMax = 255;

// Where an archive entry may be written, relative to the target folder. Names that are empty,
// absolute, hold a backslash, or have an empty, "." or ".." part (a trailing "/" aside) are
// not safe and are never written. Without `keepDirs` only the last part is kept.
struct TEntryPath {
  bool safe = false;
  bool directory = false;  // the name ends in "/"
  std::string path;
};
TEntryPath SafeEntryPath(std::string_view name, bool keepDirs);

}  // namespace runner_commands
