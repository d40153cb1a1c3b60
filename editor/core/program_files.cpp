/*
 * Picks the paths of the two helper programs the editor starts or copies, preferring copies in the
 * folder support::ProgramFolder reports and falling back to a bare name or an installed location.
 */
#include "editor/core/program_files.h"

#include <filesystem>

#include "support/home_folder.h"

namespace editor {

namespace {

bool IsFile(const std::string& path) {
  std::error_code error;
  // The error_code overload makes a missing or unreadable path count as "not a file" instead of
  // throwing.
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string RunnerProgram() {
  const std::string beside = support::ProgramFolder() + "/corvane";
  return IsFile(beside) ? beside : "corvane";
}

std::string StubProgram() {
  const std::string beside = support::ProgramFolder() + "/oltavo-stub";
  const std::string installed = support::ProgramFolder() + "/../lib/oltavo/oltavo-stub";
  // The installed path is chosen only when the copy beside the program is missing and the
  // installed one exists; when neither exists the beside path is returned, so later errors name
  // that path.
  return !IsFile(beside) && IsFile(installed) ? installed : beside;
}

}  // namespace editor
