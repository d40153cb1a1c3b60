#pragma once
// The programs the editor starts or copies, found from its own folder: the runner (corvane)
// and the executable stub (oltavo-stub).
// Tests: tests/editor/command_line_test.cpp
#include <string>

namespace editor {

// <program folder>/corvane when it exists, else "corvane" (looked up in PATH when started).
std::string RunnerProgram();
// <program folder>/oltavo-stub, else <program folder>/../lib/oltavo/oltavo-stub when that
// exists (an installed editor).
std::string StubProgram();

}  // namespace editor
