// DIAL and HANGUP: a dial-up connection through the phone book. DIAL reads DIALENTRY,
// DIALLOGINUSER and DIALLOGINPASSWORD anew each time and does nothing while any dial-up
// connection is up. Neither ends the run: a failure sets Success false and says so.
#include <memory>

#include "runner/commands/system_family.h"
#include "runner/core/text_routines.h"
#include "runner/ui/front_end.h"
#include "support/text.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

void Dial(runner::TScriptOltavo& runner, const std::string& argument) {
  runner::TDialWindow& window = runner.DialWindow();
  support::TDialUp& dialUp = window.DialUp();
  if (dialUp.IsConnected()) {
    runner.ScriptDialed = false;
    return;
  }
  runner::TVariableStore& vars = runner.Vars();
  std::string entry = vars.GetVar("DIALENTRY");
  if (entry.empty() && !dialUp.Entries().empty()) entry = dialUp.Entries().front();
  (void)dialUp.LoadEntryUser(entry);
  std::string user = vars.GetVar("DIALLOGINUSER");
  if (user.empty()) user = dialUp.Username;
  std::string password = vars.GetVar("DIALLOGINPASSWORD");
  if (password.empty()) password = dialUp.Password;
  if (password.empty()) {
    runner.Ui().Beep(0, 0);
    const std::unique_ptr<runner_ui::IDialPrompt> prompt =
        runner.Ui().AskDialEntry(dialUp.Entries(), user);
    if (prompt) {
      runner.WaitFor([&] { return prompt->Done(); });
      if (prompt->Done() && prompt->Accepted()) {
        entry = prompt->Entry();
        user = prompt->User();
        password = prompt->Password();
      }
    }
  }
  const bool silent = support::LowerCase(runner::SplitTwoArgs(argument).first) == "silent";
  runner.ScriptDialed = false;
  if (!window.DialAndWait(entry, user, silent, password)) {
    // The run goes on, but not in the belief that the line is up.
    runner.Success = false;
    runner.WriteTranscript(TranscriptKind::trAlways,
                           "   ---> Error: Dial failed: " + entry + " / " + user);
    return;
  }
  runner.Success = true;
  runner.ScriptDialed = true;
}

void HangUp(runner::TScriptOltavo& runner, const std::string& argument) {
  const bool force = support::LowerCase(runner::SplitTwoArgs(argument).first) == "force";
  const support::Status done = runner.DialWindow().HangUpConnection(runner.ScriptDialed || force);
  runner.Success = done.Ok();
  if (!done) runner.WriteTranscript(TranscriptKind::trAlways, "   ---> Hangup: Failed");
}

}  // namespace

std::span<const TStatementRow> DialStatements() {
  static constexpr TStatementRow kRows[] = {
      {.keyword = TKeyword::DIAL, .run = [](const TStatementCall& c) { Dial(c.runner, c.argument); }},
      {.keyword = TKeyword::HANGUP,
       .run = [](const TStatementCall& c) { HangUp(c.runner, c.argument); },
       .skipsSeparator = true},
  };
  return kRows;
}

}  // namespace runner_commands
