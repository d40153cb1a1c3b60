/*
 * Implements TFrameCore's document commands on top of an IFrameUi, plus the path rules for history
 * files and save names. Each command that replaces the text goes through AskSaveChanges and then
 * Replace. Replace hands the lines to the window, sets the current file and format, and refreshes
 * the list. format_ keeps only how the file is written, since the window owns the lines. Every
 * save ends in WriteTo, which rebuilds a TScriptFile from format_ and the window's lines, clears
 * the changed flag on success and reports a switch to UTF-8.
 */
#include "editor/core/frame_core.h"

#include <filesystem>
#include <system_error>

#include "editor/core/frame_texts.h"
#include "support/text.h"
#include "support/trash.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

// The index just past the last '/', or 0 when there is none; for "/a/b.ftp" it is 3.
size_t NameStart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// An error while checking (such as a permission failure) counts as not existing.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace

// The same rule as the runner's (runner/core/history_files.cpp), which the editor cannot link:
// the two must name the same file.
std::string HistoryFileOf(const std::string& scriptPath) {
  const size_t nameStart = NameStart(scriptPath);
  const size_t dot = scriptPath.rfind('.');
  // A dot that lies only in a folder name is ignored: "/x.d/run" gives "/x.d/run.History.txt",
  // while "/x/run.ftp" gives "/x/run.History.txt".
  if (dot == std::string::npos || dot < nameStart) return scriptPath + ".History.txt";
  return scriptPath.substr(0, dot) + ".History.txt";
}

std::string AdjustedSaveName(const std::string& chosen) {
  const size_t nameStart = NameStart(chosen);
  // Only the file name is changed, so "/my dir/a b" becomes "/my dir/a_b.ftp". Any dot in the name
  // counts as an extension, so "a.b c" becomes "a.b_c" with nothing added.
  std::string name = chosen.substr(nameStart);
  for (char& c : name)
    if (c == ' ') c = '_';
  if (name.find('.') == std::string::npos) name += ".ftp";
  return chosen.substr(0, nameStart) + name;
}

void TFrameCore::SetChanged(bool changed) {
  // Setting the same value again does not notify the window.
  if (changed == changed_) return;
  changed_ = changed;
  ui_.ShowChanged(changed);
}

bool TFrameCore::AskSaveChanges() {
  if (!changed_) return true;
  switch (ui_.AskYesNoCancel(std::string(kAskSaveChanges))) {
    case TAnswer::Yes: return Save();
    case TAnswer::No: return true;
    case TAnswer::Cancel: return false;
  }
  // An answer outside the three cases is treated like Cancel.
  return false;
}

void TFrameCore::Replace(std::vector<std::string> lines, const std::string& file,
                         TScriptFile format, bool changed) {
  ui_.SetEditorLines(lines);
  current_ = file;
  format_ = std::move(format);
  // The window owns the text, so the copy kept here is dropped and cannot go stale.
  format_.Lines.clear();  // the window holds the text
  SetChanged(changed);
  ui_.RefreshFileList(current_);
}

bool TFrameCore::NewEmpty() {
  if (!AskSaveChanges()) return false;
  // An empty new document starts unchanged; the template, lines and wizard paths below start
  // changed.
  Replace({}, "", TScriptFile{}, false);
  return true;
}

bool TFrameCore::NewFromTemplate(std::string_view emailAddress) {
  return NewFromLines(DefaultSettingsTemplate(emailAddress));
}

bool TFrameCore::NewFromLines(std::vector<std::string> lines) {
  if (!AskSaveChanges()) return false;
  Replace(std::move(lines), "", TScriptFile{}, true);
  return true;
}

bool TFrameCore::NewFromWizard(const std::function<std::vector<std::string>()>& wizard) {
  if (!AskSaveChanges()) return false;
  Replace(wizard(), "", TScriptFile{}, true);
  return true;
}

bool TFrameCore::Load(const std::string& path) {
  // Asked before reading: a Yes may write the very file being opened.
  if (!AskSaveChanges()) {
    // The file list is re-selected on the current file, undoing the user's click on another entry.
    ui_.RefreshFileList(current_);
    return false;
  }
  auto file = ReadScriptFile(path);
  if (!file) {
    ui_.ShowError("Cannot open \"" + path + "\": " + file.Error().Message);
    ui_.RefreshFileList(current_);
    return false;
  }
  std::vector<std::string> lines = std::move(file.Value().Lines);
  // The lines are moved out before the format is moved, so Replace receives both from the same
  // read.
  Replace(std::move(lines), path, std::move(file.Value()), false);
  return true;
}

bool TFrameCore::WriteTo(const std::string& path) {
  TScriptFile file = format_;
  file.Lines = ui_.EditorLines();
  // The encoding is computed before writing and compared with format_ only after a successful
  // write, so a failed save leaves format_ and the notice untouched.
  const TTextEncoding encoding = EncodingToWrite(file);
  if (const auto written = WriteScriptFile(path, file); !written) {
    ui_.ShowError("The script was not saved: " + written.Error().Message);
    return false;
  }
  current_ = path;
  SetChanged(false);
  ui_.RefreshFileList(current_);
  if (encoding != format_.Encoding) {
    format_.Encoding = encoding;
    ui_.ShowInfo(SavedAsUtf8Notice(path));
  }
  return true;
}

bool TFrameCore::Save() {
  if (current_.empty()) return SaveAs();
  // A file that already exists and has no changes is not rewritten.
  if (!changed_) return true;
  return WriteTo(current_);
}

bool TFrameCore::SaveAs() {
  for (;;) {
    const std::optional<std::string> chosen = ui_.ChooseSaveName(folder_);
    // A cancelled dialog or an empty name ends Save As with false.
    if (!chosen || chosen->empty()) return false;
    // The dialog asked about the name as typed; the name written may differ, so ask here.
    const std::string path = AdjustedSaveName(*chosen);
    // A No to replacing the file reopens the dialog instead of ending the command.
    if (Exists(path) && !ui_.AskYesNo(ReplaceFileQuestion(path))) continue;
    return WriteTo(path);
  }
}

bool TFrameCore::Remove(const std::string& path) {
  if (path.empty()) return false;
  if (!ui_.AskYesNo(DeleteScriptQuestion(path.substr(NameStart(path))))) return false;
  // Into the desktop trash rather than gone: a script is often the only copy of its work.
  if (const auto removed = support::MoveToTrash(path); !removed) {
    ui_.ShowError(removed.Error().Message);
    return false;
  }
  // Unsaved edits stay marked as such: the file they belonged to is gone, the text is not.
  if (path == current_) current_.clear();
  ui_.RefreshFileList(current_);
  return true;
}

std::optional<std::string> TFrameCore::LogToView(const std::string& scriptPath) {
  if (scriptPath.empty()) return std::nullopt;
  const std::string log = HistoryFileOf(scriptPath);
  // The exact name is tried first; the case-insensitive scan runs only when it is absent.
  if (Exists(log)) return log;
  // A history file copied from elsewhere may differ in letter case (".History.TXT").
  const std::string folder = scriptPath.substr(0, NameStart(scriptPath));
  const std::string wanted = log.substr(NameStart(log));
  std::error_code ec;
  // Directory errors end the scan quietly. With no folder, "." is scanned and the bare name is
  // returned.
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (support::SameText(name, wanted)) return folder + name;
  }
  ui_.ShowInfo(std::string(kNoLogAvailable));
  return std::nullopt;
}

std::optional<std::string> TFrameCore::PrepareRun() {
  // Save sends a document without a file through Save As; a cancelled or failed save yields
  // nothing to run.
  if ((changed_ || current_.empty()) && !Save()) return std::nullopt;
  if (current_.empty()) return std::nullopt;
  return current_;
}

}  // namespace editor
