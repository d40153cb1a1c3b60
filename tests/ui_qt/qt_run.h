#pragma once
// Test helper for the Qt front end: one QApplication per test program (the test command puts
// Qt on its offscreen platform), and a script run through the runner object with the Qt front
// end and every command family, the way corvane runs it on a desktop.
#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "runner/commands/command_families.h"
#include "runner/core/script_oltavo.h"
#include "runner/ui/qt/qt_front_end.h"
#include "support/event_loop.h"
#include "test_support/qt_app.h"
#include "test_support/temp_dir.h"

namespace qt_testing {

inline QApplication& App() { return testing_support::QtApp(); }

struct TQtRun {
  testing_support::TTempDir dir;
  support::TEventLoop loop;
  runner_ui_qt::TQtFrontEnd ui;  // after App(): it must not make its own
  std::unique_ptr<runner::TScriptOltavo> runner;

  explicit TQtRun(const std::string& script, const std::vector<std::string>& extraArgs = {})
      : ui((App(), loop)) {
    const std::string path = dir.WriteFile("job.ftp", script);
    std::vector<const char*> argv{"corvane", path.c_str()};
    for (const std::string& a : extraArgs) argv.push_back(a.c_str());
    runner = std::make_unique<runner::TScriptOltavo>(
        loop, ui, runner::TCommandLine::Parse(static_cast<int>(argv.size()), argv.data()), "1.0");
    runner_commands::RegisterCommandFamilies(*runner);
  }

  // Runs until the end banner is written (not through the window's lingering), or the run
  // is cancelled; the deadline only keeps a broken test from hanging.
  void RunToEnd() {
    ASSERT_TRUE(runner->FormCreate());
    loop.RunUntil([&] { return runner->RunState() == runner::TRunState::Ended || runner->Finished(); },
                  support::Clock::now() + std::chrono::seconds(120));
    ASSERT_TRUE(runner->RunState() == runner::TRunState::Ended || runner->Finished()) << "the run did not end";
  }

  // One statement through its command family, outside a run.
  void Do(const std::string& statement) {
    const support::TKeywordRow* row = support::RecognizeKeyword(statement);
    ASSERT_NE(row, nullptr) << statement;
    runner->RunCommand(*row, statement);
  }

  std::string History() const {
    return testing_support::TTempDir::ReadFile(dir.Str() + "/job.History.txt");
  }
};

// The first visible top-level widget of type T, or nullptr.
template <class T>
T* VisibleTopLevel() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t != nullptr && t->isVisible()) return t;
  return nullptr;
}

// The visible top-level widget of type T named `name`, or nullptr.
template <class T>
T* VisibleTopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t != nullptr && t->isVisible() && w->objectName() == name) return t;
  return nullptr;
}

// Saves what `window` shows into the folder CORVANE_SCREENSHOTS names, when it names one.
using testing_support::SaveScreenshot;

}  // namespace qt_testing
