#pragma once
// INPUT's box: a caption, the prompt, an empty text field, OK and Cancel; Answer() is the
// entered text, empty after Cancel. Shown without a nested event loop.
// Tests: tests/ui_qt/boxes_test.cpp
#include <memory>
#include <string>

#include "runner/ui/qt/pending_dialog.h"

namespace runner_ui_qt {

std::unique_ptr<TPendingDialog> OpenInputBox(const std::string& caption, const std::string& prompt);

}  // namespace runner_ui_qt
