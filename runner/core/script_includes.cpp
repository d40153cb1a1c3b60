// #INCLUDE expansion and the include search of script_loader.h.
#include <filesystem>
#include <iterator>
#include <system_error>

#include "runner/core/script_loader.h"
#include "runner/core/text_routines.h"
#include "support/home_folder.h"
#include "support/text.h"

namespace runner {

namespace {

namespace fs = std::filesystem;

enum class TIncludeResult { NotAnInclude, Included, Failed, Skipped };

bool IsExistingFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::string NamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The same file reached under two spellings (relative, through a link) is one file.
std::string FileIdentity(const std::string& path) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(path, ec);
  return ec ? path : canonical.string();
}

// The text after the include keyword's first blank: trimmed, one leading and one trailing
// double quote removed, and two apostrophes read as one double quote.
std::string IncludeName(std::string_view text) { return StripQuotes(text); }

// A MESSAGE statement showing `text`; its argument reader turns two apostrophes back into
// the double quote a file name may hold.
std::string MessageStatement(const std::string& text) {
  return "Message \"" + support::ReplaceText(text, "\"", "''") + "\"";
}

// Line `i` becomes `comment`, and a MESSAGE statement telling the user goes in before it.
void MarkFailedInclude(std::vector<std::string>& lines, size_t i, const std::string& comment,
                       const std::string& message, TIncludeContext& context) {
  lines[i] = comment;
  lines.insert(lines.begin() + static_cast<LineIndex>(i), MessageStatement(message));
  context.Trail.Grow(i, 1);
}

// Expands the include statement `text` standing at line `i`. `text` is taken by value: the
// caller may pass a line of `lines`, which the insertions below move.
TIncludeResult ExpandIncludeAt(std::vector<std::string>& lines, size_t i, std::string text,
                               bool runTime, TIncludeContext& context) {
  const std::string t = support::Trim(text);
  if (!support::StartsText("#INCLUDE", t)) return TIncludeResult::NotAnInclude;
  // A name built from variables is only known when the statement runs.
  if (t.find("%%") != std::string::npos) return TIncludeResult::NotAnInclude;
  const size_t blank = t.find(' ');
  if (blank == std::string::npos) return TIncludeResult::NotAnInclude;

  const std::string name = IncludeName(std::string_view(t).substr(blank + 1));
  const std::string file = FindScriptFile(name, runTime, context.Folders);
  if (!IsExistingFile(file)) {
    MarkFailedInclude(lines, i, "; !! Included file " + NamePart(name) + " not found !!",
                      "File " + file + " not found!!", context);
    return TIncludeResult::Failed;
  }
  if (context.Trail.IsOpenAt(file, i)) {
    lines[i] = "; !! Included file " + NamePart(name) + " skipped: it includes itself !!";
    if (context.WriteTranscript)
      context.WriteTranscript("   ---> Error: File " + file +
                              " includes itself; the include is skipped");
    return TIncludeResult::Skipped;
  }
  TScriptFile loaded = LoadScriptLines(file);
  if (!loaded.Ok) {
    const std::string why = " could not be read: " + loaded.Error;
    MarkFailedInclude(lines, i, "; !! Included file " + NamePart(name) + why + " !!",
                      "File " + file + why, context);
    return TIncludeResult::Failed;
  }
  lines[i] = "; Included file " + NamePart(name) + "...";
  const size_t count = loaded.Lines.size();
  lines.insert(lines.begin() + static_cast<LineIndex>(i) + 1,
               std::make_move_iterator(loaded.Lines.begin()),
               std::make_move_iterator(loaded.Lines.end()));
  context.Trail.Grow(i, count);
  context.Trail.Add(file, i + 1, count);
  return TIncludeResult::Included;
}

}  // namespace

TIncludeFolders IncludeFoldersFor(const std::string& scriptPath) {
  TIncludeFolders folders;
  folders.ProgramFolder = support::ProgramFolder();
  folders.ScriptsFolder = support::HomeSubfolder("Scripts");
  std::error_code ec;
  // Absolute, so that a later change of the current directory does not move it.
  folders.ScriptFolder = fs::absolute(scriptPath, ec).parent_path().string();
  const std::string name = NamePart(scriptPath);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) folders.ScriptExtension = name.substr(dot + 1);
  return folders;
}

std::string FindScriptFile(const std::string& name, bool runTime, const TIncludeFolders& folders) {
  if (IsExistingFile(name)) return name;
  if (name.find('/') != std::string::npos) return name;
  std::vector<std::string> candidates = {folders.ProgramFolder, folders.ScriptsFolder};
  if (runTime && support::LowerCase(folders.ScriptExtension).find("ftp") != std::string::npos)
    candidates.push_back(folders.ScriptFolder);
  for (const auto& folder : candidates) {
    if (folder.empty()) continue;
    const std::string path = folder + "/" + name;
    if (IsExistingFile(path)) return path;
  }
  return name;
}

TIncludeTrail::TIncludeTrail(const std::string& scriptPath)
    : script_(scriptPath.empty() ? std::string() : FileIdentity(scriptPath)) {}

bool TIncludeTrail::IsOpenAt(const std::string& file, std::size_t index) const {
  const std::string id = FileIdentity(file);
  if (!script_.empty() && id == script_) return true;
  for (const auto& span : spans_)
    if (span.File == id && span.Begin <= index && index < span.End) return true;
  return false;
}

void TIncludeTrail::Grow(std::size_t at, std::size_t count) {
  for (auto& span : spans_) {
    if (span.Begin > at) {
      span.Begin += count;
      span.End += count;
    } else if (at < span.End) {
      span.End += count;
    }
  }
}

void TIncludeTrail::Add(const std::string& file, std::size_t first, std::size_t count) {
  spans_.push_back({FileIdentity(file), first, first + count});
}

TIncludeContext MakeIncludeContext(const std::string& scriptPath,
                                   std::function<void(const std::string&)> writeTranscript) {
  return {IncludeFoldersFor(scriptPath), TIncludeTrail(scriptPath), std::move(writeTranscript)};
}

void ExpandIncludes(std::vector<std::string>& lines, TIncludeContext& context) {
  // The count is read on every step: included lines are scanned in turn.
  size_t i = 0;
  while (i < lines.size()) {
    switch (ExpandIncludeAt(lines, i, lines[i], false, context)) {
      case TIncludeResult::NotAnInclude:
      case TIncludeResult::Skipped:
      case TIncludeResult::Included:  // goes on with the first included line
        ++i;
        break;
      case TIncludeResult::Failed:  // past the MESSAGE and the comment
        i += 2;
        break;
    }
  }
}

void IncludeAtRunTime(std::vector<std::string>& lines, const std::string& statement,
                      LineIndex& index, TIncludeContext& context) {
  if (index < 0 || static_cast<size_t>(index) >= lines.size()) return;
  const auto at = static_cast<size_t>(index);
  if (ExpandIncludeAt(lines, at, statement, true, context) == TIncludeResult::Failed) --index;
}

}  // namespace runner
