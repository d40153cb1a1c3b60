// The window family's statements against a front end that records what it is asked, as the
// console front end (which draws nothing) and the Qt front end both receive it.
#include <gtest/gtest.h>

#include <sstream>

#include "runner/commands/command_families.h"
#include "runner/core/script_oltavo.h"
#include "runner/ui/front_end.h"
#include "support/event_loop.h"
#include "test_support/temp_dir.h"

namespace {

using runner_ui::TAppShow;
using runner_ui::TCaption;

// Front end used by every test here: window, caption, busy and application calls are written into
// calls as short text, transcript lines go to lines, and the other calls are dropped. HasWindow
// always reports no window and Confirm always answers no.
class TRecordingFrontEnd : public runner_ui::IFrontEnd {
 public:
  bool HasWindow() const override { return false; }
  void TranscriptLine(const std::string& line) override { lines.push_back(line); }
  void TranscriptCleared() override {}
  void SetStatus(const std::string&) override {}
  void ShowStartError(const std::string&) override {}
  void Beep(int, int) override {}
  bool Confirm(const std::string&) override { return false; }

  // Enum arguments are written as their integer values, so the tests compare numbers: a caption
  // change reads as "caption 1 Backup" and an application change as "app 2".
  void SetWindowMode(int mode) override { Call("mode " + std::to_string(mode)); }
  void ShowApplication(TAppShow how) override { Call("app " + std::to_string(static_cast<int>(how))); }
  void SetBusy(bool visible) override { Call(visible ? "busy on" : "busy off"); }
  void SetCaption(TCaption which, const std::string& text) override {
    Call("caption " + std::to_string(static_cast<int>(which)) + " " + text);
  }
  // A coordinate that was not given prints as "-", so "move - 40" means that only the top changed.
  void MoveWindow(std::optional<int> left, std::optional<int> top) override {
    Call("move " + (left ? std::to_string(*left) : "-") + " " + (top ? std::to_string(*top) : "-"));
  }
  // The whole form model goes into one line. HasInfo streams as 1 or 0, and a missing position
  // prints as "-". An information window therefore reads as "open 2 'Information...' info=1
  // 'Copying files' -,- 364x151".
  void UserWindowOpened(int n, const support::TMessageFormModel& m) override {
    std::ostringstream s;
    s << "open " << n << " '" << m.Caption << "' info=" << m.HasInfo << " '" << m.Info << "' "
      << (m.Left ? std::to_string(*m.Left) : "-") << "," << (m.Top ? std::to_string(*m.Top) : "-") << " "
      << m.Width << "x" << m.Height;
    Call(s.str());
  }
  void UserWindowShown(int n) override { Call("show " + std::to_string(n)); }
  void UserWindowInfoChanged(int n, const std::string& info) override {
    Call("info " + std::to_string(n) + " " + info);
  }
  // The table is written as its integer value; in the steps below labels arrive as table 2,
  // buttons as 3 and images as 1. Missing placement numbers print as "-".
  void UserWindowControlAdded(int n, support::TSlotTable t, const support::TSlotControl& c) override {
    auto opt = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string("-"); };
    Call("add " + std::to_string(n) + " " + std::to_string(static_cast<int>(t)) + " '" + c.Text + "' " +
         opt(c.Left) + " " + opt(c.Top) + " " + opt(c.Width) + " " + opt(c.Height));
  }
  void UserWindowClosed(int n) override { Call("close " + std::to_string(n)); }

  // Do empties calls before each statement, so every step compares only the calls that this
  // statement made.
  void Call(const std::string& call) { calls.push_back(call); }
  std::vector<std::string> lines, calls;
};

// Members are constructed in declaration order, and runner takes loop and ui by reference, so
// those two must stay declared above it.
struct TRunner {
  testing_support::TTempDir dir;
  support::TEventLoop loop;
  TRecordingFrontEnd ui;
  runner::TScriptOltavo runner{loop, ui, runner::TCommandLine::Parse(2, Argv()), "1"};

  // The array is static so that its pointers outlive this call; the argc of 2 counts its two
  // non-null entries.
  static const char* const* Argv() {
    static const char* const argv[] = {"corvane", "job.ftp", nullptr};
    return argv;
  }
  // The command families are registered once, before Do runs any statement.
  TRunner() { runner_commands::RegisterCommandFamilies(runner); }

  // Runs one statement; the Success flag it leaves and the front-end calls it made.
  std::pair<bool, std::vector<std::string>> Do(const std::string& statement) {
    ui.calls.clear();
    // Success is reset to true before each statement, so a false result comes from this statement
    // alone. If the keyword is not recognised, the test fails and the step returns true with no
    // calls.
    runner.Success = true;
    const support::TKeywordRow* row = support::RecognizeKeyword(statement);
    EXPECT_NE(row, nullptr) << statement;
    if (row != nullptr) runner.RunCommand(*row, statement);
    return {runner.Success, ui.calls};
  }
};

// One expected step: the statement, the Success flag it should leave, and the front-end calls it
// should make, in order.
struct TStep {
  std::string statement;
  bool success;
  std::vector<std::string> calls;
};

void RunSteps(const std::vector<TStep>& steps) {
  // All steps share one runner, so window slots opened or closed by earlier steps carry over to
  // the later ones.
  TRunner r;
  for (const TStep& step : steps) {
    const auto [success, calls] = r.Do(step.statement);
    EXPECT_EQ(success, step.success) << step.statement;
    EXPECT_EQ(calls, step.calls) << step.statement;
  }
}

}  // namespace

// SHOWINFO opens a window captioned "Information...", with no position and a size of 364x151, and
// then shows it. With no number, or one that is not numeric, slot 1 is used. Once HIDEINFO frees a
// slot, a second HIDEINFO and a CHANGEINFO on it fail without any call.
TEST(WindowCommands, InformationWindowShowChangeHide) {
  RunSteps({
      {"SHOWINFO \"Copying files\" 2", true, {"open 2 'Information...' info=1 'Copying files' -,- 364x151", "show 2"}},
      {"CHANGEINFO \"Almost done\" 2", true, {"info 2 Almost done"}},
      {"SHOWINFO \"again\" 2", false, {}},  // slot 2 is taken
      {"HIDEINFO 2", true, {"close 2"}},
      {"HIDEINFO 2", false, {}},
      {"CHANGEINFO \"gone\" 2", false, {}},
      {"SHOWINFO Hello", true, {"open 1 'Information...' info=1 'Hello' -,- 364x151", "show 1"}},  // window 1
      {"HIDEINFO x", true, {"close 1"}},  // not a number: window 1
  });
}

// CREATEWINDOW opens the window but does not show it. In each ADD statement, fields that are
// missing or not numeric are absent, so "5 x" gives left 5 and nothing else. After HIDEWINDOW the
// slot refuses SHOWWINDOW and ADDLABEL, and HIDEWINDOW on slot 7, which was never opened, fails.
TEST(WindowCommands, BuiltWindowWithControls) {
  RunSteps({
      {"CREATEWINDOW 3 Status 100 100 300 200", true, {"open 3 'Status' info=0 '' 100,100 300x200"}},
      {"ADDLABEL 3 Files: 10 10", true, {"add 3 2 'Files:' 10 10 - -"}},
      {"ADDBUTTON 3 OK 10 40 75 25", true, {"add 3 3 'OK' 10 40 75 25"}},
      {"ADDIMAGE 3 logo.png 5 x", true, {"add 3 1 'logo.png' 5 - - -"}},
      {"SHOWWINDOW 3", true, {"show 3"}},
      {"CHANGEINFO \"text\" 3", false, {}},  // no info text area
      {"CREATEWINDOW 3 Again", false, {}},
      {"HIDEWINDOW 3", true, {"close 3"}},
      {"SHOWWINDOW 3", false, {}},
      {"ADDLABEL 3 late", false, {}},
      {"HIDEWINDOW 7", false, {}},
  });
}

// In "10 x 400" the top is not a number, so there is no position but the width is 400. In "a b c
// 99" only the height is numeric, which gives 364x99. With no caption the default "Information..."
// is used.
TEST(WindowCommands, PlaceAndSizeRules) {
  RunSteps({
      // A position needs both numbers, else the window is centred; sizes count one by one.
      {"CREATEWINDOW 1 \"Two words\" 100", true, {"open 1 'Two words' info=0 '' -,- 364x151"}},
      {"CREATEWINDOW 2 Cap 10 x 400", true, {"open 2 'Cap' info=0 '' -,- 400x151"}},
      {"CREATEWINDOW 4 Cap a b c 99", true, {"open 4 'Cap' info=0 '' -,- 364x99"}},
      {"CREATEWINDOW 5", true, {"open 5 'Information...' info=0 '' -,- 364x151"}},
  });
}

TEST(WindowCommands, WindowNumbersOutsideOneToTenFail) {
  // Every statement gets a fresh runner. The numbers 0, -1, 11 and 12 fail, and so does
  // 99999999999, which does not fit a 32-bit int. None of them reaches the front end.
  for (const char* statement :
       {"SHOWINFO \"x\" 0", "SHOWINFO \"x\" 11", "CHANGEINFO \"x\" -1", "HIDEINFO 11", "CREATEWINDOW 0",
        "CREATEWINDOW 99999999999", "SHOWWINDOW 11", "HIDEWINDOW 0", "ADDLABEL 11 x", "ADDBUTTON 0 x",
        "ADDIMAGE 12 x"}) {
    TRunner r;
    const auto [success, calls] = r.Do(statement);
    EXPECT_FALSE(success) << statement;
    EXPECT_TRUE(calls.empty()) << statement;
  }
}

TEST(WindowCommands, TwentyFirstControlOfAKindFails) {
  // Each kind gets a fresh runner. Twenty controls are accepted; the twenty-first fails without a
  // call, while a control of another kind on the same window is still accepted, so the limit is
  // counted per kind.
  for (const char* keyword : {"ADDLABEL", "ADDBUTTON", "ADDIMAGE"}) {
    TRunner r;
    r.Do("CREATEWINDOW 1 Full");
    for (int i = 1; i <= 20; ++i) EXPECT_TRUE(r.Do(std::string(keyword) + " 1 c" + std::to_string(i)).first);
    const auto [success, calls] = r.Do(std::string(keyword) + " 1 c21");
    EXPECT_FALSE(success) << keyword;
    EXPECT_TRUE(calls.empty()) << keyword;
    // Another kind still has room.
    EXPECT_TRUE(r.Do(std::string(keyword) == "ADDLABEL" ? "ADDBUTTON 1 b" : "ADDLABEL 1 l").first);
  }
}

TEST(WindowCommands, RunnerWindowStatements) {
  // One runner is shared and only the calls are checked. GRAPHICWINDOW when the mode is already 1
  // makes no call. The first TOGGLEBUSY reports "busy off", so the indicator starts on. TITLE
  // takes only the quoted text, and WINTOP with a non-number moves nothing.
  TRunner r;
  const std::vector<TStep> steps = {
      {"GRAPHICWINDOW", true, {"mode 1"}},
      {"GRAPHICWINDOW", true, {}},  // already so
      {"NORMALWINDOW", true, {"mode 0"}},
      {"TOGGLEBUSY", true, {"busy off"}},
      {"TOGGLEBUSY", true, {"busy on"}},
      {"TITLE \"Nightly job\" more", true, {"caption 0 Nightly job"}},
      {"WINDOWCAPTION Job", true, {"caption 0 Job"}},
      {"APPLICATIONCAPTION Backup", true, {"caption 1 Backup"}},
      {"ZANDRELLABEL \"Our FTP\"", true, {"caption 2 Our FTP"}},
      {"CANCELBUTTON Stop", true, {"caption 3 Stop"}},
      {"WINTOP 40", true, {"move - 40"}},
      {"WINLEFT -5", true, {"move -5 -"}},
      {"WINTOP high", true, {}},
      {"HIDEAPP", true, {"app 0"}},
      {"SHOWAPP", true, {"app 1"}},
      {"SILENT", true, {"app 2"}},
      {"RESTORE", true, {"app 3"}},
  };
  for (const TStep& step : steps) {
    const auto [success, calls] = r.Do(step.statement);
    EXPECT_EQ(calls, step.calls) << step.statement;
  }
  // The mode kept by the runner follows the last NORMALWINDOW.
  EXPECT_EQ(r.runner.WindowMode, 0);
}

TEST(WindowCommands, ApplicationStatementsWriteTheirLines) {
  const struct {
    const char* statement;
    const char* line;
    bool hidden;
  } cases[] = {
      {"HIDEAPP", "            |---> HIDEAPP: Hiding application from taskbar", true},
      {"SHOWAPP", "            |---> SHOWAPP: Re-Showing application on taskbar", false},
      {"SILENT", "            |---> SILENT: Minimized application to taskbar", false},
      {"RESTORE", "            |---> RESTORE: Restored application From taskbar", false},
  };
  // Each statement gets a fresh runner and writes exactly one transcript line with the fixed
  // indent. Only HIDEAPP leaves AppHidden set.
  for (const auto& c : cases) {
    TRunner r;
    r.Do(c.statement);
    ASSERT_EQ(r.ui.lines.size(), 1u) << c.statement;
    EXPECT_EQ(r.ui.lines[0], c.line);
    EXPECT_EQ(r.runner.AppHidden, c.hidden) << c.statement;
  }
}

TEST(WindowCommands, HeadlessMessageAndInputAnswerAtOnce) {
  // With no window and no answer, MESSAGE returns at once, and the doubled single quotes in its
  // text come out as a double quote. INPUT replaces the earlier "old" with the empty text.
  TRunner r;
  r.runner.Vars().SetVar("NAME", "old");
  r.Do("MESSAGE \"Disk ''C'' is full\" 5");
  r.Do("INPUT NAME \"Your name?\"");
  EXPECT_EQ(r.runner.Vars().GetVar("NAME"), "");
  const std::vector<std::string> want = {
      "            |---> MESSAGE: Disk \"C\" is full",
      "            |---> INPUT: nobody to answer, NAME is set to the empty text",
  };
  EXPECT_EQ(r.ui.lines, want);
}
