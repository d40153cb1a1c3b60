#pragma once
// A read-only window showing a script's history file (what the runner wrote during its runs).
// It is modeless and frees itself when closed; the text is read once, as UTF-8 when it is
// valid UTF-8, else as Latin-1.
// Tests: tests/editor_qt/scripting_frame_test.cpp
#include <QDialog>
#include <string>

namespace editor_qt {

// Shows the file in a new viewer window; false (and no window) when it cannot be read.
bool ShowLogViewer(const std::string& path, QWidget* parent);

// Bytes of a file as text: UTF-8 when valid, else Latin-1.
QString DecodeFileText(const std::string& bytes);

}  // namespace editor_qt
