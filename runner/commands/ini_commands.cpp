// OPENINIFILE, READINIFILE, WRITEINIFILE and CLOSEINIFILE. The INI file named by the variable
// CurrentInifile is read again at every statement; a relative name is taken in the current
// local folder each time. They leave Success as it was, except that a statement that cannot
// go on (too few arguments, no file opened) or a write that could not be stored sets it false
// and says why.
#include "runner/commands/storage_family.h"
#include "runner/core/local_files.h"
#include "runner/core/numbers.h"
#include "runner/core/text_routines.h"
#include "support/ini_file.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

constexpr const char* kCurrentIniFile = "CurrentInifile";

// The INI file to use, or nullopt after writing the error line of a statement that cannot go
// on: too few arguments, or no file opened.
std::optional<support::TIniFile> IniFileFor(runner::TScriptOltavo& runner,
                                            const std::vector<std::string>& args,
                                            const char* what) {
  if (args.size() < 4) {
    runner.Success = false;
    runner.WriteTranscript(
        TranscriptKind::trAlways,
        std::string("   ---> Error: Wrong number of parameters for INIfile ") + what + " !");
    return std::nullopt;
  }
  const std::string file = runner.Vars().GetVar(kCurrentIniFile);
  if (file.empty()) {
    runner.Success = false;
    runner.WriteTranscript(TranscriptKind::trAlways, "   ---> Error: No Inifile defined !");
    return std::nullopt;
  }
  return support::TIniFile(runner::MakeLocalPath(file, runner.CurrentLocalDir));
}

// READINIFILE variable section key: a numeric variable gets the entry evaluated (0 when it
// is missing), any other variable the entry's text (empty when it is missing).
void Read(runner::TScriptOltavo& runner, const std::string& argument) {
  const std::vector<std::string> args = runner::SplitArgs(argument);
  const auto ini = IniFileFor(runner, args, "read");
  if (!ini) return;
  runner::TVariableStore& vars = runner.Vars();
  if (vars.IsNumVar(args[1])) {
    std::string expression;
    for (const char c : ini->ReadString(args[2], args[3], "0"))
      if (c != ' ') expression += c;
    std::string error;
    vars.SetNumVar(args[1], runner::Evaluate(vars.Numbers(), expression), error);
  } else {
    vars.SetVar(args[1], ini->ReadString(args[2], args[3], ""));
  }
}

// WRITEINIFILE value section key.
void Write(runner::TScriptOltavo& runner, const std::string& argument) {
  const std::vector<std::string> args = runner::SplitArgs(argument);
  auto ini = IniFileFor(runner, args, "write");
  if (!ini) return;
  const support::Status written = ini->WriteString(args[2], args[3], args[1]);
  // A value that cannot be stored must not pass in silence.
  if (!written) {
    runner.Success = false;
    runner.WriteTranscript(TranscriptKind::trAlways, "   ---> Error: " + written.Error().Message);
  }
}

}  // namespace

bool RunIniStatement(runner::TScriptOltavo& runner, TKeyword keyword, const std::string& argument) {
  if (keyword == TKeyword::OPENINIFILE)
    runner.Vars().SetVar(kCurrentIniFile, runner::SplitTwoArgs(argument).first);
  else if (keyword == TKeyword::CLOSEINIFILE)
    runner.Vars().SetVar(kCurrentIniFile, "");
  else if (keyword == TKeyword::READINIFILE)
    Read(runner, argument);
  else if (keyword == TKeyword::WRITEINIFILE)
    Write(runner, argument);
  else
    return false;
  return true;
}

}  // namespace runner_commands
