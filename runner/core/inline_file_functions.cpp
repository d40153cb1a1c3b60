// Inline file-name functions: getfiledir( getfilename( getfileext( changefileext(.
#include "runner/core/inline_functions.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "support/text.h"

namespace runner {

namespace {

size_t NameStart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The dot of the extension, in the last component only; npos when there is none.
size_t ExtensionDot(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos || dot < NameStart(path) ? std::string::npos : dot;
}

std::string FileDir(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? "/" : path.substr(0, slash);  // the root keeps its "/"
}

std::string FileName(const std::string& path) { return path.substr(NameStart(path)); }

std::string FileExt(const std::string& path) {
  const size_t dot = ExtensionDot(path);
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

struct TFileFunction {
  const char* Name;
  std::string (*Result)(const std::string& path);
};

const TFileFunction kFunctions[] = {
    {"getfiledir(", FileDir},
    {"getfilename(", FileName},
    {"getfileext(", FileExt},
};

}  // namespace

std::string ApplyFileNameFunctions(const std::string& text, const std::string& currentLocalDir) {
  std::string s = text;
  // Reads the text between the name and the next ")"; when no ")" follows it returns false and
  // that function is skipped.
  const auto argumentOf = [&s](size_t pos, std::string_view name, std::string& argument) {
    const size_t open = pos + name.size();
    const size_t close = s.find(')', open);
    if (close == std::string::npos) return false;
    argument = s.substr(open, close - open);
    return true;
  };
  std::string argument;
  // Each function is applied only at its first occurrence, in table order; because its result
  // replaces everything from the name on, a later function is still found only if it stood before
  // the earlier one.
  for (const TFileFunction& f : kFunctions) {
    const size_t pos = support::FindText(s, f.Name);
    if (pos == std::string::npos || !argumentOf(pos, f.Name, argument)) continue;
    // With current folder /home/a, getfilename(job.txt) becomes "job.txt" in quotes: MakeLocalPath
    // gives /home/a/job.txt and the name part is taken from that.
    s = s.substr(0, pos) + "\"" + f.Result(MakeLocalPath(Unquote(argument), currentLocalDir)) + "\"";
  }
  constexpr std::string_view kChange = "changefileext(";
  const size_t pos = support::FindText(s, kChange);
  if (pos != std::string::npos && argumentOf(pos, kChange, argument)) {
    const size_t comma = argument.find(',');
    const std::string name = MakeLocalPath(Unquote(argument.substr(0, comma)), currentLocalDir);
    // Without a comma the whole argument is the name and the extension is empty, so the old
    // extension is simply removed.
    const std::string extension = comma == std::string::npos ? std::string() : Unquote(argument.substr(comma + 1));
    const size_t dot = ExtensionDot(name);
    // changefileext(report.txt,.csv) in /tmp gives "/tmp/report.csv": the name /tmp/report.txt is
    // cut at its last dot and the new extension must bring its own dot.
    s = s.substr(0, pos) + "\"" + (dot == std::string::npos ? name : name.substr(0, dot)) + extension + "\"";
  }
  return s;
}

}  // namespace runner
