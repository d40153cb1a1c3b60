#pragma once
// The command-line modes of the association and the executable builder, without a window:
//   oltavo --register | --unregister          the .ftp association for the current user
//   oltavo --build-exe SCRIPT OUTPUT [--hidden]
// Each prints its result on `out`, errors and warnings on `err`, and answers the exit code:
// 0 done, 1 failed, 2 wrong arguments. Nullopt when `option` is none of these.
// Tests: tests/editor/command_line_test.cpp, tests/editor/build_exe_test.cpp
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace editor {

inline constexpr const char* kRegisteredMessage =
    "Oltavo is now registered in the system as the application to service .FTP files.";
inline constexpr const char* kUnregisteredMessage =
    "Oltavo is no longer registered to service .FTP files !";

std::optional<int> RunToolCommand(const std::string& option, const std::vector<std::string>& args,
                                  std::ostream& out, std::ostream& err);

}  // namespace editor
