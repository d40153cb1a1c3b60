#pragma once
// The home folder: where the programs keep everything they write (Scripts/, Data/, Temp/,
// DirCache/, ...). $QUINDLE_HOME when set, else $XDG_DATA_HOME/quindle, else
// ~/.local/share/quindle. The program folder (of the running executable) is only read.
// Tests: tests/support/home_folder_test.cpp
#include <string>

namespace support {

// The home folder without trailing '/', created on first use (errors creating it are left to
// the first write into it). Read from the environment on every call, so tests can repoint it.
std::string HomeFolder();
// A folder below the home folder ("Scripts", "DirCache", ...), created when missing.
std::string HomeSubfolder(const std::string& name);
// The folder of the running executable, without trailing '/'.
std::string ProgramFolder();

}  // namespace support
