#pragma once
// Prints the script as the editor shows it (keyword colours included) on a QPrinter: margins
// top 30, bottom 25, left 25, right 15 millimetres, a header with the title right-aligned and
// a line under the page body, a footer "Page n" right-aligned; header and footer in an 8 point monospace
// font.
// Tests: tests/editor_qt/scripting_frame_test.cpp
#include <QString>

class QPlainTextEdit;
class QPrinter;

namespace editor_qt {

// Returns the number of pages printed.
int PrintScript(const QPlainTextEdit& editor, const QString& title, QPrinter& printer);

}  // namespace editor_qt
