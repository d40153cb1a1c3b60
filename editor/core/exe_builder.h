#pragma once
// The executable builder: a copy of the stub program (oltavo-stub, stub_format.h) with the
// script, the runner's path and the hidden flag written into its areas. The script embedded
// is the document as its file would be written, so its password statements are scrambled
// there; the editor's own text is never touched. Each value must fit its area's capacity, and
// every area's marker must be in the stub exactly once, else nothing is written. The output
// is written under a temporary name, made executable (0755) and renamed into place, so no
// partial program is ever left under the target's name.
// Tests: tests/editor/exe_builder_test.cpp, tests/editor/build_exe_test.cpp
#include <optional>
#include <string>
#include <string_view>

#include "editor/core/script_file.h"
#include "support/result.h"

namespace editor {

struct TStubValues {
  std::string Script;  // the bytes of the script file
  std::string Runner;  // the runner's path on this machine
  bool Hidden = false;
};

// Compares dotted version texts number by number ("3.0.0.10" is newer than "3.0.0.9"); a
// missing component counts as 0. Nullopt when a component is not a decimal number.
std::optional<int> CompareVersions(std::string_view a, std::string_view b);

// The version text the stub carries; an error when its version area is missing.
support::Result<std::string> StubVersion(std::string_view stubBytes);

// The stub's bytes with the values written into their areas.
support::Result<std::string> PatchStub(std::string stubBytes, const TStubValues& values);

// What the user should know about a built program.
struct TBuildNotes {
  bool UsesInclude = false;  // a "#INCLUDE " line: the included files must travel with it
};
TBuildNotes ScanScript(const TScriptFile& script);
// The note shown after a build; empty when there is nothing to say.
std::string BuildNoteText(const TBuildNotes& notes);

// Builds `output` from `stubPath`. Refuses an output that is the script file or the stub.
support::Result<TBuildNotes> BuildExecutable(const std::string& stubPath, const std::string& scriptPath,
                                             const TScriptFile& script, const std::string& runner,
                                             bool hidden, const std::string& output);

}  // namespace editor
