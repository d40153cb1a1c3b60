#pragma once
// What the corvane program needs to pick and start the desktop front end, without a Qt
// header: whether Qt can open the display, and the front end itself.
// Tests: tests/ui_qt/qt_start_test.cpp
#include <memory>

#include "runner/ui/front_end.h"
#include "support/event_loop.h"

namespace runner_ui_qt {

// True when DISPLAY or WAYLAND_DISPLAY is set and Qt can open it. Qt ends the process when it
// cannot, so a child process tries first (at most `deadlineMs`; a display that does not
// answer counts as none). Call it before any thread is started.
bool DisplayUsable(int deadlineMs = 5000);

std::unique_ptr<runner_ui::IFrontEnd> MakeQtFrontEnd(support::TEventLoop& loop);

}  // namespace runner_ui_qt
