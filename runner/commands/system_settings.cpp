// DIALENTRY=, DIALLOGINUSER=, DIALLOGINPASSWORD= and the RECV... statements: they only set the
// variables DIAL and SENDSERVERTOSERVER read, and leave Success as it was.
#include "runner/commands/system_family.h"
#include "runner/core/text_routines.h"

namespace runner_commands {

using support::TKeyword;

namespace {

// The dial-up settings keep only their first argument.
void SetFirstArgument(const TStatementCall& c, const char* variable) {
  c.runner.Vars().SetVar(variable, runner::SplitTwoArgs(c.argument).first);
}

// The server-to-server settings keep the whole rest, unquoted.
void SetRest(const TStatementCall& c, const char* variable) {
  c.runner.Vars().SetVar(variable, runner::Unquote(c.argument));
}

}  // namespace

std::span<const TStatementRow> SystemSettingStatements() {
  // The RECV... keywords are written without a trailing blank or "=": "RECVHOST=ftp2".
  static constexpr TStatementRow kRows[] = {
      {.keyword = TKeyword::DIALENTRY_SET,
       .run = [](const TStatementCall& c) { SetFirstArgument(c, "DIALENTRY"); }},
      {.keyword = TKeyword::DIALLOGINUSER_SET,
       .run = [](const TStatementCall& c) { SetFirstArgument(c, "DIALLOGINUSER"); }},
      {.keyword = TKeyword::DIALLOGINPASSWORD_SET,
       .run = [](const TStatementCall& c) { SetFirstArgument(c, "DIALLOGINPASSWORD"); }},
      {.keyword = TKeyword::RECVHOST,
       .run = [](const TStatementCall& c) { SetRest(c, "RECVHOST"); },
       .skipsSeparator = true},
      {.keyword = TKeyword::RECVUSER,
       .run = [](const TStatementCall& c) { SetRest(c, "RECVUSER"); },
       .skipsSeparator = true},
      {.keyword = TKeyword::RECVPASSWORD,
       .run = [](const TStatementCall& c) { SetRest(c, "RECVPASSWORD"); },
       .skipsSeparator = true},
      {.keyword = TKeyword::RECVPORT,
       .run = [](const TStatementCall& c) { SetRest(c, "RECVPORT"); },
       .skipsSeparator = true},
      {.keyword = TKeyword::RECVREMOTEPATH,
       .run = [](const TStatementCall& c) { SetRest(c, "RECVPATH"); },
       .skipsSeparator = true},
  };
  return kRows;
}

}  // namespace runner_commands
