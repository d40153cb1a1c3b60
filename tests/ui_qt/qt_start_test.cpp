// Choosing the window front end: only with a display that Qt can open.
#include "runner/ui/qt/qt_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class TEnv {
 public:
  TEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~TEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(QtStart, NoDisplayVariableMeansNoWindow) {
  const TEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
  EXPECT_FALSE(runner_ui_qt::DisplayUsable());
  const TEnv empty("DISPLAY", "");
  EXPECT_FALSE(runner_ui_qt::DisplayUsable());
}

TEST(QtStart, ADisplayQtCannotOpenMeansNoWindowAndNoCrash) {
  // The xcb platform on a display number nobody serves: Qt gives up, which ends only the probe.
  const TEnv display("DISPLAY", ":97"), wayland("WAYLAND_DISPLAY", nullptr);
  const TEnv platform("QT_QPA_PLATFORM", "xcb");
  EXPECT_FALSE(runner_ui_qt::DisplayUsable());
}

TEST(QtStart, ADisplayQtCanOpenMeansAWindow) {
  const TEnv display("DISPLAY", ":97"), platform("QT_QPA_PLATFORM", "offscreen");
  EXPECT_TRUE(runner_ui_qt::DisplayUsable());
}
