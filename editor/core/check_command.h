#pragma once
// "oltavo --check FILE...": the syntax check without a window, for scripts and packaging.
// Prints "FILE:LINE: MESSAGE" for the first finding of each file (lines counted from 1) and
// answers 0 when every file is clean, 1 when a file has a finding, 2 when a file cannot be read
// (its error goes to `err`; the other files are still checked). Files are read as the editor
// opens them (editor/core/script_file.h).
// Tests: tests/editor/command_line_test.cpp
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

inline constexpr std::string_view kUsageLine =
    "usage: oltavo [FILE] | oltavo --check FILE... | oltavo --register | oltavo --unregister\n"
    "       oltavo --build-exe SCRIPT OUTPUT [--hidden] | oltavo --help | oltavo --version";

// What "oltavo --help" prints after the usage lines.
inline constexpr std::string_view kHelpText =
    "Without an option: the editor's window, with FILE opened when given.\n"
    "  --check FILE...      the syntax check without a window: FILE:LINE: MESSAGE per finding;\n"
    "                       exit 0 clean, 1 a finding, 2 a file could not be read\n"
    "  --register           associate *.ftp files with corvane for the current user\n"
    "  --unregister         take that association away again\n"
    "  --build-exe SCRIPT OUTPUT [--hidden]\n"
    "                       a program that runs SCRIPT with corvane\n"
    "  --help, --version    this text, the version\n"
    "Settings are kept in the home folder ($QUINDLE_HOME, else $XDG_DATA_HOME/quindle, else\n"
    "~/.local/share/quindle). See oltavo(1).\n";

int RunCheckCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace editor
