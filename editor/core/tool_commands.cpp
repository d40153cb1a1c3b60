/*
 * Runs the editor's window-less commands and maps each outcome to printed text and an exit code.
 * RunToolCommand dispatches on the option. BuildExe reads the script and hands it to
 * BuildExecutable together with the stub and runner paths from program_files. Report prints the
 * result of a register or unregister call.
 */
#include "editor/core/tool_commands.h"

#include "editor/core/exe_builder.h"
#include "editor/core/file_association.h"
#include "editor/core/program_files.h"
#include "editor/core/script_file.h"

namespace editor {

namespace {

int Report(const support::Result<std::string>& result, const char* done, std::ostream& out,
           std::ostream& err) {
  if (!result) {
    err << "oltavo: " << result.Error().Message << '\n';
    return 1;
  }
  // A successful result may carry a warning text: it goes to err while the done message still goes
  // to out and the exit code stays 0.
  if (!result.Value().empty()) err << "oltavo: " << result.Value() << '\n';
  out << done << '\n';
  return 0;
}

int BuildExe(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Accepts exactly two arguments, or three with --hidden last: "SCRIPT OUTPUT --hidden" builds
  // hidden, while "SCRIPT OUTPUT -x" gets the usage text.
  const bool hidden = args.size() == 3 && args[2] == "--hidden";
  if (args.size() != 2 && !hidden) {
    err << "usage: oltavo --build-exe SCRIPT OUTPUT [--hidden]\n";
    return 2;
  }
  // A script that cannot be read stops here, before BuildExecutable is called.
  auto script = ReadScriptFile(args[0]);
  if (!script) {
    err << "oltavo: " << script.Error().Message << '\n';
    return 1;
  }
  auto built = BuildExecutable(StubProgram(), args[0], script.Value(), RunnerProgram(), hidden, args[1]);
  if (!built) {
    err << "oltavo: " << built.Error().Message << '\n';
    return 1;
  }
  if (const std::string note = BuildNoteText(built.Value()); !note.empty()) out << note << '\n';
  return 0;
}

}  // namespace

std::optional<int> RunToolCommand(const std::string& option, const std::vector<std::string>& args,
                                  std::ostream& out, std::ostream& err) {
  if (option == "--build-exe") return BuildExe(args, out, err);
  // --build-exe is matched first, so only the two association options reach the argument check
  // below.
  if (option != "--register" && option != "--unregister") return std::nullopt;
  if (!args.empty()) {
    err << "usage: oltavo " << option << '\n';
    return 2;
  }
  if (option == "--register") return Report(RegisterAssociation(RunnerProgram()), kRegisteredMessage, out, err);
  return Report(RemoveAssociation(RunnerProgram()), kUnregisteredMessage, out, err);
}

}  // namespace editor
