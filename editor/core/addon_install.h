#pragma once
// Add-ons fetched over HTTP: where they come from, when a download counts, and how a fetched
// file or archive is put in place. The download location is a setting ("AddOns"/"Location" in
// the settings file), empty unless the user sets one; the program itself is updated by its
// package, never by a download. Nothing installed here is made executable or started.
// An archive is checked whole before anything is extracted: no entry may be absolute, hold
// "..", a backslash or a symlink, or land outside the target folder (also through a symlink
// already there). Its files are then written beside their targets and renamed into place
// together; when one fails, every file already replaced is restored.
// Tests: tests/editor/addon_install_test.cpp, tests/editor_qt/addon_download_dialog_test.cpp
#include <cstdint>
#include <string>
#include <vector>

#include "support/result.h"

namespace editor {

// "AddOns"/"Location" of the settings file, trimmed; empty when not set.
std::string AddOnLocation(const std::string& settingsFile);
// The location joined with a file name by exactly one "/".
std::string AddOnAddress(const std::string& location, const std::string& fileName);

// Only a final 2xx answer that carried a body counts as a download.
bool IsCompleteDownload(int httpStatus, std::int64_t bodyBytes);

// The archive of the command reference, extracted into the home folder's Help/.
inline constexpr const char* kReferenceArchive = "oltavo-reference.zip";

// An archive larger than this once extracted is refused.
inline constexpr std::uint64_t kMaxAddOnBytes = 256ull << 20;

struct TArchiveEntry {
  std::string Name;  // as stored, "/"-separated
  bool Directory = false;
  std::uint64_t Size = 0;
};
// The entries of a zip archive, or the first fault that forbids extracting it.
support::Result<std::vector<TArchiveEntry>> CheckArchive(const std::string& zipPath);

// Puts the downloaded file in place below `targetFolder` (created when missing): a ".zip" is
// checked and extracted, anything else is copied under its own name. Files get mode 0644.
support::Status InstallAddOn(const std::string& downloadedFile, const std::string& targetFolder);

}  // namespace editor
