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

// A link is followed to the file it names: replacing the link itself would cut it off.
Status ReplaceFileFollowingLink(const std::string& path, const std::string& bytes) {
  struct stat st {};
  std::string target = path;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::error_code ec;
    target = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) return support::SystemError(ec.value(), "Cannot write " + path);
  }
  return support::ReplaceFileAtomically(target, bytes);
}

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

// SAVETOFILE replaces the file whole, so a failed write leaves the old one.
Status SaveToFile(const std::string& path, const std::string& text) {
  return ReplaceFileFollowingLink(path, FileText(text));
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

// The two arguments of a statement; a name in the current local folder; a slot number (one
// that is not an integer is a statement error).
struct TArgs {
  runner::TScriptOltavo& runner;
  std::string first, second;
  std::string Local(const std::string& name) const { return runner::MakeLocalPath(name, runner.CurrentLocalDir); }
  long long Slot() const { return runner::StrToInt(first); }
  runner::TTextFileSlots& Files() const { return runner.TextFiles(); }
};

Status Save(const TArgs& a) { return SaveToFile(a.Local(a.first), a.second); }
Status Add(const TArgs& a) { return AddToFile(a.Local(a.first), a.second); }
Status OpenOutput(const TArgs& a) { return a.Files().OpenOutput(a.Slot(), a.Local(a.second), false); }
Status AppendOutput(const TArgs& a) { return a.Files().OpenOutput(a.Slot(), a.Local(a.second), true); }
Status WriteLine(const TArgs& a) { return a.Files().WriteLine(a.Slot(), a.second); }
Status CloseOutput(const TArgs& a) { return a.Files().CloseOutput(a.Slot()); }
Status OpenInput(const TArgs& a) { return a.Files().OpenInput(a.Slot(), a.Local(a.second)); }
Status CloseInput(const TArgs& a) { return a.Files().CloseInput(a.Slot()); }

Status ReadLine(const TArgs& a) {
  auto line = a.Files().ReadLine(a.Slot());
  if (!line) return line.Error();
  // The end of the file is no error, but the variable keeps its value.
  if (!line.Value()) return support::TError{kEndOfFile, "End of file"};
  a.runner.Vars().SetVar(a.second, *line.Value());
  return {};
}

template <Status (*Statement)(const TArgs&)>
void Run(const TStatementCall& c) {
  c.runner.Success = false;
  auto [first, second] = runner::SplitTwoArgs(c.argument);
  const Status done = Statement(TArgs{c.runner, std::move(first), std::move(second)});
  c.runner.Success = done.Ok();
  if (!done && done.Error().Code != kEndOfFile)
    c.runner.WriteTranscript(runner::TranscriptKind::trAlways,
                             "   ---> Error: During " + std::string(support::KeywordName(c.row)) +
                                 ": " + done.Error().Message);
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::OUTPUTOPEN, .run = Run<OpenOutput>},
    {.keyword = TKeyword::OUTPUTAPPEND, .run = Run<AppendOutput>},
    {.keyword = TKeyword::OUTPUTWRITE, .run = Run<WriteLine>},
    {.keyword = TKeyword::OUTPUTCLOSE, .run = Run<CloseOutput>},
    {.keyword = TKeyword::INPUTOPEN, .run = Run<OpenInput>},
    {.keyword = TKeyword::INPUTREAD, .run = Run<ReadLine>},
    {.keyword = TKeyword::INPUTCLOSE, .run = Run<CloseInput>},
    {.keyword = TKeyword::SAVETOFILE, .run = Run<Save>},
    {.keyword = TKeyword::ADDTOFILE, .run = Run<Add>},
};

}  // namespace

std::span<const TStatementRow> TextFileStatements() { return kRows; }

}  // namespace runner_commands
