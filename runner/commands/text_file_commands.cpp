// Text files: numbered output and input slots (OUTPUTOPEN, OUTPUTAPPEND, OUTPUTWRITE,
// OUTPUTCLOSE, INPUTOPEN, INPUTREAD, INPUTCLOSE) and whole-file writes (SAVETOFILE,
// ADDTOFILE). Each sets Success false first and true once it has done its work; a failure
// writes one error line with what failed and why (the end of an input file is no error and
// writes none, but fails the statement so a reading loop can stop). The slot number is converted before anything else: one that is
// not an integer is a statement error; one outside 0 to 19 only fails the statement.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "runner/commands/storage_family.h"
#include "runner/core/conversions.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "support/local_files.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace runner_commands {

using support::Status;
using support::TKeyword;

namespace {

// The code INPUTREAD's end of file fails with; no system error has it.
constexpr int kEndOfFile = -1;

// The text as lines: cut at every CR, each piece trimmed; all but the last end in CR LF.
std::string FileText(const std::string& text) {
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t cr = text.find('\r', start);
    out += support::Trim(std::string_view(text).substr(start, cr - start));
    if (cr == std::string::npos) return out;
    out += "\r\n";
    start = cr + 1;
  }
}

// SAVETOFILE replaces the file whole, so a failed write leaves the old one; a link is
// followed to the file it names.
Status SaveToFile(const std::string& path, const std::string& text) {
  struct stat st {};
  std::string target = path;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::error_code ec;
    target = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) return support::SystemError(ec.value(), "Cannot write " + path);
  }
  return support::ReplaceFileAtomically(target, FileText(text));
}

Status AddToFile(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return support::LastSystemError("Cannot open " + path);
  const bool ok = support::WriteAll(fd, FileText(text));
  const int error = errno;
  if (::close(fd) != 0 || !ok)
    return support::SystemError(ok ? errno : error, "Cannot write " + path);
  return {};
}

Status Run(runner::TScriptOltavo& runner, TKeyword keyword, const std::string& argument) {
  const auto [first, second] = runner::SplitTwoArgs(argument);
  const auto local = [&](const std::string& name) {
    return runner::MakeLocalPath(name, runner.CurrentLocalDir);
  };
  runner::TTextFileSlots& files = runner.TextFiles();
  if (keyword == TKeyword::SAVETOFILE) return SaveToFile(local(first), second);
  if (keyword == TKeyword::ADDTOFILE) return AddToFile(local(first), second);
  const long long slot = runner::StrToInt(first);
  if (keyword == TKeyword::OUTPUTOPEN) return files.OpenOutput(slot, local(second), false);
  if (keyword == TKeyword::OUTPUTAPPEND) return files.OpenOutput(slot, local(second), true);
  if (keyword == TKeyword::OUTPUTWRITE) return files.WriteLine(slot, second);
  if (keyword == TKeyword::OUTPUTCLOSE) return files.CloseOutput(slot);
  if (keyword == TKeyword::INPUTOPEN) return files.OpenInput(slot, local(second));
  if (keyword == TKeyword::INPUTCLOSE) return files.CloseInput(slot);
  auto line = files.ReadLine(slot);  // INPUTREAD
  if (!line) return line.Error();
  // The end of the file is no error, but the variable keeps its value.
  if (!line.Value()) return support::TError{kEndOfFile, "End of file"};
  runner.Vars().SetVar(second, *line.Value());
  return {};
}

bool IsTextFileStatement(TKeyword k) {
  return k == TKeyword::OUTPUTOPEN || k == TKeyword::OUTPUTAPPEND || k == TKeyword::OUTPUTWRITE ||
         k == TKeyword::OUTPUTCLOSE || k == TKeyword::INPUTOPEN || k == TKeyword::INPUTREAD ||
         k == TKeyword::INPUTCLOSE || k == TKeyword::SAVETOFILE || k == TKeyword::ADDTOFILE;
}

}  // namespace

bool RunTextFileStatement(runner::TScriptOltavo& runner, TKeyword keyword,
                          const std::string& argument) {
  if (!IsTextFileStatement(keyword)) return false;
  runner.Success = false;
  const Status done = Run(runner, keyword, argument);
  runner.Success = done.Ok();
  if (!done && done.Error().Code != kEndOfFile)
    runner.WriteTranscript(runner::TranscriptKind::trAlways,
                           "   ---> Error: During " +
                               std::string(support::KeywordName(support::RowOf(keyword))) + ": " +
                               done.Error().Message);
  return true;
}

}  // namespace runner_commands
