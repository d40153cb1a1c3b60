#pragma once
// Starts the runner (corvane, editor::RunnerProgram) on a saved script, without a shell and
// without waiting. The editor reaps the child when it ends (a pidfd watched by Qt's loop), so
// no zombie is left.
// Tests: tests/editor_qt/scripting_frame_test.cpp
#include <string>

#include "support/result.h"

namespace editor_qt {

// Starts `program` with `script` as its one argument; an error when it cannot be started.
support::Status StartRunner(const std::string& program, const std::string& script);

}  // namespace editor_qt
