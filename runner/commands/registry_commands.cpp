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

template <TRootKey Root>
void ReadIn(const TStatementCall& c) {
  Read(c.runner, Root, c.argument);
}

template <TRootKey Root>
void WriteIn(const TStatementCall& c) {
  Write(c.runner, Root, c.argument);
}

// One pair of statements per root key.
constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::REGCLASSESROOTREAD, .run = ReadIn<TRootKey::ClassesRoot>},
    {.keyword = TKeyword::REGCURRENTUSERREAD, .run = ReadIn<TRootKey::CurrentUser>},
    {.keyword = TKeyword::REGLOCALMACHINEREAD, .run = ReadIn<TRootKey::LocalMachine>},
    {.keyword = TKeyword::REGUSERSREAD, .run = ReadIn<TRootKey::Users>},
    {.keyword = TKeyword::REGCURRENTCONFIGREAD, .run = ReadIn<TRootKey::CurrentConfig>},
    {.keyword = TKeyword::REGDYNDATAREAD, .run = ReadIn<TRootKey::DynData>},
    {.keyword = TKeyword::REGCLASSESROOTWRITE, .run = WriteIn<TRootKey::ClassesRoot>},
    {.keyword = TKeyword::REGCURRENTUSERWRITE, .run = WriteIn<TRootKey::CurrentUser>},
    {.keyword = TKeyword::REGLOCALMACHINEWRITE, .run = WriteIn<TRootKey::LocalMachine>},
    {.keyword = TKeyword::REGUSERSWRITE, .run = WriteIn<TRootKey::Users>},
    {.keyword = TKeyword::REGCURRENTCONFIGWRITE, .run = WriteIn<TRootKey::CurrentConfig>},
    {.keyword = TKeyword::REGDYNDATAWRITE, .run = WriteIn<TRootKey::DynData>},
};

}  // namespace

std::span<const TStatementRow> RegistryStatements() { return kRows; }

}  // namespace runner_commands
