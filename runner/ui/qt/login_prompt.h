#pragma once
// The credentials prompt after the FTP server refused the login ("Password needed..."): the
// user name and the password (masked), filled with what was tried, answered with OK or Cancel.
// Shown without a nested event loop; the caller waits for Done() by pumping the loop.
// Tests: tests/ui_qt/transfer_window_test.cpp
#include <memory>
#include <string>

#include "runner/ui/front_end.h"

namespace runner_ui_qt {

std::unique_ptr<runner_ui::ILoginPrompt> OpenLoginPrompt(const std::string& user, const std::string& password);

}  // namespace runner_ui_qt
