#pragma once
// MESSAGE's box (the text, the script's file name as caption, OK) and the yes/no question
// the runner asks (CONFIRMCANCEL), both shown without a nested event loop.
// Tests: tests/ui_qt/boxes_test.cpp
#include <memory>
#include <string>

#include "runner/ui/qt/pending_dialog.h"

namespace runner_ui_qt {

std::unique_ptr<TPendingDialog> OpenMessageBox(const std::string& text, const std::string& caption);
// Answer() is "yes" after the Yes button, empty otherwise.
std::unique_ptr<TPendingDialog> OpenQuestionBox(const std::string& question, const std::string& caption);

}  // namespace runner_ui_qt
