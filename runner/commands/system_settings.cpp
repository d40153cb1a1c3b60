// DIALENTRY=, DIALLOGINUSER=, DIALLOGINPASSWORD= and the RECV... statements: they only set the
// variables DIAL and SENDSERVERTOSERVER read, and leave Success as it was.
#include "runner/commands/system_family.h"
#include "runner/core/text_routines.h"

namespace runner_commands {

using support::TKeyword;

namespace {

struct TSetting {
  TKeyword keyword;
  const char* variable;
  bool firstArgumentOnly;  // else the whole rest, unquoted
};

constexpr TSetting kSettings[] = {
    {TKeyword::DIALENTRY_SET, "DIALENTRY", true},
    {TKeyword::DIALLOGINUSER_SET, "DIALLOGINUSER", true},
    {TKeyword::DIALLOGINPASSWORD_SET, "DIALLOGINPASSWORD", true},
    {TKeyword::RECVHOST, "RECVHOST", false},
    {TKeyword::RECVUSER, "RECVUSER", false},
    {TKeyword::RECVPASSWORD, "RECVPASSWORD", false},
    {TKeyword::RECVPORT, "RECVPORT", false},
    {TKeyword::RECVREMOTEPATH, "RECVPATH", false},
};

}  // namespace

bool RunSystemSetting(runner::TScriptOltavo& runner, TKeyword keyword,
                      const std::string& argument) {
  for (const TSetting& s : kSettings) {
    if (s.keyword != keyword) continue;
    runner.Vars().SetVar(s.variable, s.firstArgumentOnly ? runner::SplitTwoArgs(argument).first
                                                         : runner::Unquote(argument));
    return true;
  }
  return false;
}

}  // namespace runner_commands
