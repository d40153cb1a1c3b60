#pragma once
// Turning a script file into the statement list the runner executes: reading the file as
// bytes, line classes, #INCLUDE expansion (once at run start and again for includes whose
// name is only known at run time), decoding of scrambled password segments, and the text
// scans that GOTO, IF and ELSE rely on. Free functions over the list, so the runner object
// owns the lines and these routines stay testable on their own.
// Tests: tests/runner/script_loader_test.cpp
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

// Index into a script's lines. Signed: FindLabel answers -1, and a failed run-time include
// moves the index one back, possibly to -1, so that the loop's next step lands on line 0.
using LineIndex = std::ptrdiff_t;

// ---- Reading ----

struct TScriptFile {
  bool Ok = false;
  std::vector<std::string> Lines;
  std::string Error;  // the system's error text when !Ok
};

// Reads the file as bytes; a line ends at CR LF, CR or LF, nothing else is converted.
TScriptFile LoadScriptLines(const std::string& path);
std::vector<std::string> SplitScriptText(std::string_view bytes);

// ---- Line classes ----

enum class TLineClass { Comment, Label, Statement };
// Decided on the trimmed line: empty or ";" first is a comment, ":" first a label.
TLineClass ClassifyLine(std::string_view line);

// ---- Includes ----

// Where include files are looked for.
struct TIncludeFolders {
  std::string ProgramFolder;    // the runner's own folder
  std::string ScriptsFolder;    // the home folder's Scripts/
  std::string ScriptFolder;     // folder of the running script
  std::string ScriptExtension;  // its extension without the dot, e.g. "ftp"
};
TIncludeFolders IncludeFoldersFor(const std::string& scriptPath);

// The name as given (relative to the current directory) when that file exists; otherwise,
// for a name without '/': the program folder, the home folder's Scripts/, and at run time,
// when the script's extension contains "ftp", the script's own folder. The first existing
// file wins; when none exists the name comes back unchanged.
std::string FindScriptFile(const std::string& name, bool runTime, const TIncludeFolders& folders);

// Which lines of the list came from which included file. A file is never expanded again
// inside its own lines (or anywhere, for the script itself), so an include cycle stops at
// its first repetition, while the same file may still be included twice side by side.
class TIncludeTrail {
 public:
  TIncludeTrail() = default;
  explicit TIncludeTrail(const std::string& scriptPath);
  // True when `file` is the script itself or an included file whose lines hold `index`.
  bool IsOpenAt(const std::string& file, std::size_t index) const;
  // `count` lines were inserted before or after line `at`, belonging where that line belongs.
  void Grow(std::size_t at, std::size_t count);
  // Lines first .. first + count - 1 hold the text of `file`.
  void Add(const std::string& file, std::size_t first, std::size_t count);

 private:
  struct TSpan {
    std::string File;
    std::size_t Begin = 0;
    std::size_t End = 0;
  };
  std::string script_;
  std::vector<TSpan> spans_;
};

// Everything the include routines need from the run; the runner keeps one for the whole run,
// since the trail must follow the list from load time through every run-time include: give
// IncludeAtRunTime the list ExpandIncludes produced (or an unchanged copy of it).
struct TIncludeContext {
  TIncludeFolders Folders;
  TIncludeTrail Trail;
  // Writes one transcript line (an error line; the runner gives it its error kind). May be empty.
  std::function<void(const std::string&)> WriteTranscript;
};
TIncludeContext MakeIncludeContext(const std::string& scriptPath,
                                   std::function<void(const std::string&)> writeTranscript);

// Load-time expansion over the whole list; included lines are scanned in turn, so nested
// includes expand in place. Names holding "%%" are left for run time.
void ExpandIncludes(std::vector<std::string>& lines, TIncludeContext& context);

// Expands the include statement at `index` (its text already substituted). Found: the
// statement becomes a comment and the file's lines follow it, `index` unchanged. Missing or
// unreadable: a MESSAGE statement is inserted at `index` and `index` moves one back, so the
// loop runs the MESSAGE next. The caller then decodes segments from `index`.
void IncludeAtRunTime(std::vector<std::string>& lines, const std::string& statement,
                      LineIndex& index, TIncludeContext& context);

// Scrambled password segments from `first` (negative counts as 0) to the end.
void DecodeScrambledSegments(std::vector<std::string>& lines, LineIndex first);

// Run start: includes expanded, then every scrambled segment decoded.
void PreprocessScript(std::vector<std::string>& lines, TIncludeContext& context);

// ---- Scans ----

// Index of the first line equal (trimmed, case-insensitive) to the label; a missing leading
// ':' is supplied. -1 when there is none.
LineIndex FindLabel(const std::vector<std::string>& lines, std::string_view label);
// From a false IF: the index of its ELSE or ENDIF, or lines.size() when there is none.
LineIndex SkipToElseOrEndif(const std::vector<std::string>& lines, LineIndex ifIndex);
// From an ELSE reached while executing: the index of its ENDIF, or lines.size().
LineIndex SkipToEndif(const std::vector<std::string>& lines, LineIndex elseIndex);

}  // namespace runner
