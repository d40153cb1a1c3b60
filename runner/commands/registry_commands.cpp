// REG...READ and REG...WRITE: string values of the registry store, one pair of statements per
// root key. They write nothing to the transcript and leave Success as it was, unless a value
// could not be stored.
#include <optional>

#include "runner/commands/storage_family.h"
#include "runner/core/runner_error.h"
#include "runner/core/text_routines.h"
#include "support/registry.h"

namespace runner_commands {

using support::TKeyword;
using support::TRootKey;

namespace {

struct TRegistryStatement {
  TKeyword keyword;
  TRootKey root;
  bool write;
};

constexpr TRegistryStatement kStatements[] = {
    {TKeyword::REGCLASSESROOTREAD, TRootKey::ClassesRoot, false},
    {TKeyword::REGCURRENTUSERREAD, TRootKey::CurrentUser, false},
    {TKeyword::REGLOCALMACHINEREAD, TRootKey::LocalMachine, false},
    {TKeyword::REGUSERSREAD, TRootKey::Users, false},
    {TKeyword::REGCURRENTCONFIGREAD, TRootKey::CurrentConfig, false},
    {TKeyword::REGDYNDATAREAD, TRootKey::DynData, false},
    {TKeyword::REGCLASSESROOTWRITE, TRootKey::ClassesRoot, true},
    {TKeyword::REGCURRENTUSERWRITE, TRootKey::CurrentUser, true},
    {TKeyword::REGLOCALMACHINEWRITE, TRootKey::LocalMachine, true},
    {TKeyword::REGUSERSWRITE, TRootKey::Users, true},
    {TKeyword::REGCURRENTCONFIGWRITE, TRootKey::CurrentConfig, true},
    {TKeyword::REGDYNDATAWRITE, TRootKey::DynData, true},
};

// Key path and value name; the key is created when missing. RegResult is empty when the key
// cannot be opened or the value does not exist; a value of another type is a statement error.
void Read(runner::TScriptOltavo& runner, TRootKey root, const std::string& argument) {
  const auto [key, name] = runner::SplitTwoArgs(argument);
  support::TRegistry registry(root);
  std::string result;
  if (registry.OpenKey(key, true)) {
    auto value = registry.ReadString(name);
    if (!value) throw runner::ERunnerError(value.Error().Message);
    result = std::move(value.Value());
  }
  runner.Vars().SetVar("RegResult", result);
}

// Key path, value name and value. A value that could not be stored sets Success false and
// says why: a script must not go on believing it was kept.
void Write(runner::TScriptOltavo& runner, TRootKey root, const std::string& argument) {
  const std::vector<std::string> args = runner::SplitArgs(argument);
  const auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
  support::TRegistry registry(root);
  const support::Status written = registry.OpenKey(arg(1), true)
                                      ? registry.WriteString(arg(2), arg(3))
                                      : support::TError{0, "Cannot open registry key " + arg(1)};
  if (!written) {
    runner.Success = false;
    runner.WriteTranscript(runner::TranscriptKind::trAlways,
                           "   ---> Error: " + written.Error().Message);
  }
}

}  // namespace

bool RunRegistryStatement(runner::TScriptOltavo& runner, TKeyword keyword,
                          const std::string& argument) {
  for (const auto& s : kStatements) {
    if (s.keyword != keyword) continue;
    if (s.write)
      Write(runner, s.root, argument);
    else
      Read(runner, s.root, argument);
    return true;
  }
  return false;
}

}  // namespace runner_commands
