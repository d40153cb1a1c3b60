#pragma once
// The dial-up credentials prompt ("Internet connection needed..."): the phone-book entry (an
// editable list), the user name and the password (masked), answered with OK or Cancel.
// Choosing an entry fills in its stored user name and password from the phone book. The entry
// and the user name are kept for the next prompt in the home folder's Corvane.ini (section
// DialInformation); the password is never written anywhere: the phone book is the one place
// that may hold it. Shown without a nested event loop; the caller waits for Done().
// Tests: tests/ui_qt/dial_windows_qt_test.cpp
#include <memory>
#include <string>
#include <vector>

#include "runner/ui/front_end.h"

namespace runner_ui_qt {

std::unique_ptr<runner_ui::IDialPrompt> OpenDialPrompt(const std::vector<std::string>& entries,
                                                      const std::string& user);

}  // namespace runner_ui_qt
