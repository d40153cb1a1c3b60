// EDITTEXT and EDITFILE: a text, or a file's text, edited in the front end's editor while the
// loop goes on; the result goes into the variable. EDITFILE writes the file only when the
// user accepts the edit, and replaces it whole, so a failed write leaves the old file and
// the edited text is still in the variable. Nobody to edit (no display): the text stays as
// it is, the transcript says so, and nothing waits.
#include <cerrno>
#include <optional>

#include "runner/commands/storage_family.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "runner/ui/front_end.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

// The editor answers with CR LF line ends; a file that had LF alone gets LF alone back.
std::string WithLineEnds(const std::string& text, bool crlf) {
  if (crlf) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// Shows the editor and waits for it. The edited text when the user accepted it, else nothing;
// `name` and `keyword` go into the transcript line of a run that has nobody to edit.
std::optional<std::string> Edit(runner::TScriptOltavo& runner, const std::string& text,
                                const std::string& file, const std::string& keyword,
                                const std::string& name) {
  const std::unique_ptr<runner_ui::ITextEditor> editor = runner.Ui().EditText(text, file);
  if (!editor) {
    runner.WriteTranscript(TranscriptKind::trAlways,
                           "   ---> " + keyword + ": nobody to edit the text, " + name + " keeps it unchanged");
    return std::nullopt;
  }
  // A cancelled run or an ending program closes the editor as Cancel would.
  runner.WaitFor([&] { return editor->Done(); });
  if (!editor->Done() || !editor->Accepted()) return std::nullopt;
  return editor->Text();
}

void EditText(runner::TScriptOltavo& runner, const std::string& argument) {
  const auto [name, second] = runner::SplitTwoArgs(argument);
  const std::string text = runner::Unquote(second);
  runner.Success = false;
  const std::optional<std::string> edited = Edit(runner, text, "", "EDITTEXT", name);
  runner.Vars().SetVar(name, edited.value_or(text));
  runner.Success = true;
}

void EditFile(runner::TScriptOltavo& runner, const std::string& argument) {
  const auto [name, second] = runner::SplitTwoArgs(argument);
  const std::string path = runner::MakeLocalPath(runner::Unquote(second), runner.CurrentLocalDir);
  runner.Success = false;
  std::string original;
  bool exists = true;
  if (support::Result<std::string> read = support::ReadWholeFile(path)) {
    original = std::move(read.Value());
  } else if (read.Error().Code == ENOENT) {
    exists = false;  // accepted, the edit becomes the new file
  } else {
    runner.WriteTranscript(TranscriptKind::trAlways, "   ---> Error: " + read.Error().Message);
    return;
  }
  const std::optional<std::string> edited = Edit(runner, original, exists ? path : "", "EDITFILE", name);
  if (!edited) {
    runner.Vars().SetVar(name, original);
    runner.Success = true;
    return;
  }
  const bool crlf = !exists || original.find("\r\n") != std::string::npos || original.find('\n') == std::string::npos;
  const std::string text = WithLineEnds(*edited, crlf);
  // The variable gets the edit even when the file cannot: the user's work is not lost.
  runner.Vars().SetVar(name, text);
  if (const support::Status saved = ReplaceFileFollowingLink(path, text); !saved) {
    runner.WriteTranscript(TranscriptKind::trAlways, "   ---> Error: " + saved.Error().Message);
    return;
  }
  runner.Success = true;
}

}  // namespace

std::span<const TStatementRow> EditorStatements() {
  static constexpr TStatementRow kRows[] = {
      {.keyword = TKeyword::EDITTEXT, .run = [](const TStatementCall& c) { EditText(c.runner, c.argument); }},
      {.keyword = TKeyword::EDITFILE, .run = [](const TStatementCall& c) { EditFile(c.runner, c.argument); }},
  };
  return kRows;
}

}  // namespace runner_commands
