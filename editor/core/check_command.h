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
    "       oltavo --build-exe SCRIPT OUTPUT [--hidden] | oltavo --version";

int RunCheckCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace editor
