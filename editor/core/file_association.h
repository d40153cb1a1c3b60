#pragma once
// The association of *.ftp files with the runner for the current user, by the freedesktop
// rules: a MIME package in $XDG_DATA_HOME/mime/packages, a desktop entry in
// $XDG_DATA_HOME/applications that runs the runner with the file, and that entry as the
// default in $XDG_CONFIG_HOME/mimeapps.list; update-mime-database and update-desktop-database
// run afterwards. Nothing of another program is changed: its own MIME type, desktop entry and
// defaults stay, and removing takes away only what runs this runner.
// Tests: tests/editor/file_association_test.cpp
#include <string>

#include "support/result.h"

namespace editor {

struct TAssociationFolders {
  std::string DataHome;    // $XDG_DATA_HOME, else ~/.local/share
  std::string ConfigHome;  // $XDG_CONFIG_HOME, else ~/.config
};
TAssociationFolders AssociationFolders();

// True when *.ftp files are ours and their default application runs `runner` (compared as
// written: Linux paths are case-sensitive).
bool IsAssociated(const std::string& runner);

// Writes the association; an error when a file cannot be written or the association is not
// there afterwards. The value is a warning for the user (an update tool that failed or is
// missing: the files are in place, but the desktop may see them only later), else empty.
support::Result<std::string> RegisterAssociation(const std::string& runner);
// Removes the association when it runs `runner`; otherwise nothing is touched. An error when
// `runner` is still associated afterwards. The value is a warning as above.
support::Result<std::string> RemoveAssociation(const std::string& runner);

// The message of a failed registration.
inline constexpr const char* kRegistrationFailed =
    "Unable to write changes to the System's registry.\n\nIf you are working on a NT machine "
    "this might be a security\nproblem.\n\nTo be able to execute the scripts and other "
    "material\nyou will have to try logging in as a Administrator and\nthen try this again.";

}  // namespace editor
