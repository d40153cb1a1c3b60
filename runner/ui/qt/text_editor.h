#pragma once
// The editor window of EDITTEXT and EDITFILE ("TextEdit"): the text in a plain-text editor with
// a fixed-width font, OK to take the edit and Cancel to drop it. A file's name goes into the
// caption. The "Rich text (RTF)" choice shows the same plain text. Bytes that are not UTF-8
// are read as Latin-1 and given back in Latin-1, so editing never rewrites untouched bytes.
// Shown without a nested event loop; the caller waits for Done() by pumping the loop.
// Tests: tests/ui_qt/editor_qt_test.cpp
#include <memory>
#include <string>

#include "runner/ui/front_end.h"

namespace runner_ui_qt {

std::unique_ptr<runner_ui::ITextEditor> OpenTextEditor(const std::string& text, const std::string& file);

}  // namespace runner_ui_qt
