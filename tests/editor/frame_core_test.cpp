// The frame's commands against a window that answers from a script of answers: no unsaved
// text is lost, a failed or cancelled save stops the command, names are adjusted as the user
// was told.
#include "editor/core/frame_core.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/frame_texts.h"
#include "test_support/temp_dir.h"

namespace {

using editor::TAnswer;
using Lines = std::vector<std::string>;

// Stands in for the window: each question records its text and takes the front of its queue. An
// empty queue fails the test but still answers Cancel, false or no name, so an unscripted question
// also stops the command under test.
class TScriptedUi : public editor::IFrameUi {
 public:
  // The editor's text. EditorLines returns it and SetEditorLines replaces it, while tests assign
  // it directly to stand for typing.
  Lines lines;
  std::deque<TAnswer> yesNoCancel;
  std::deque<bool> yesNo;
  std::deque<std::optional<std::string>> saveNames;
  std::vector<std::string> questions, errors, infos, dialogFolders;
  std::vector<bool> shownChanged;
  // Starts with a value no path takes, so a test can tell whether RefreshFileList ran at all, even
  // with "".
  std::string listSelection = "<none>";

  Lines EditorLines() const override { return lines; }
  void SetEditorLines(const Lines& l) override { lines = l; }
  TAnswer AskYesNoCancel(const std::string& text) override {
    questions.push_back(text);
    EXPECT_FALSE(yesNoCancel.empty()) << "unexpected question: " << text;
    if (yesNoCancel.empty()) return TAnswer::Cancel;
    const TAnswer a = yesNoCancel.front();
    yesNoCancel.pop_front();
    return a;
  }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    EXPECT_FALSE(yesNo.empty()) << "unexpected question: " << text;
    if (yesNo.empty()) return false;
    const bool a = yesNo.front();
    yesNo.pop_front();
    return a;
  }
  std::optional<std::string> ChooseSaveName(const std::string& folder) override {
    dialogFolders.push_back(folder);
    EXPECT_FALSE(saveNames.empty()) << "unexpected save dialog";
    if (saveNames.empty()) return std::nullopt;
    auto a = saveNames.front();
    saveNames.pop_front();
    return a;
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowInfo(const std::string& text) override { infos.push_back(text); }
  // One entry per call, in order, so a test sees every change of the unsaved mark.
  void ShowChanged(bool changed) override { shownChanged.push_back(changed); }
  void RefreshFileList(const std::string& file) override { listSelection = file; }
};

std::string Read(const std::string& path) { return testing_support::TTempDir::ReadFile(path); }

struct TAskCase {
  const char* name;
  bool hasFile;                     // the edited text came from a file
  bool fileWritable;                // that file's folder exists
  std::deque<TAnswer> answer;       // to "The file has changed..."
  std::deque<std::optional<std::string>> saveName;  // for the save dialog, relative to dir
  bool proceeds;                    // the other file gets opened
  std::string savedAs;              // file (relative to dir) that must hold the edits
  bool errorShown;
};

// Opening another file while the text has unsaved edits.
TEST(FrameCore, AskSaveDecisionsBeforeOpeningAnotherFile) {
  // Worked row: YesWithoutFileAsksForAName loads no file, answers Yes, and the dialog returns dir
  // + "/my script". The save then lands in my_script.ftp, with the space turned into an underscore
  // and .ftp added.
  const std::vector<TAskCase> cases = {
      {"YesSavesToTheCurrentFile", true, true, {TAnswer::Yes}, {}, true, "sub/cur.ftp", false},
      {"NoDiscards", true, true, {TAnswer::No}, {}, true, "", false},
      {"CancelKeepsEverything", true, true, {TAnswer::Cancel}, {}, false, "", false},
      {"YesWithoutFileAsksForAName", false, true, {TAnswer::Yes}, {"my script"}, true,
       "my_script.ftp", false},
      {"CancelledSaveDialogStops", false, true, {TAnswer::Yes}, {std::nullopt}, false, "",
       false},
      {"FailedWriteStopsAndShowsIt", true, false, {TAnswer::Yes}, {}, false, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TTempDir dir;
    const std::string other = dir.WriteFile("other.ftp", "connect\n");
    const std::string current = dir.WriteFile("sub/cur.ftp", "old\n");
    TScriptedUi ui;
    editor::TFrameCore core(ui);
    core.SetWorkingFolder(dir.Str());
    if (c.hasFile) {
      // Loading first makes sub/cur.ftp the current file; rows without a file leave the core with
      // none.
      ASSERT_TRUE(core.Load(current));
    }
    if (!c.fileWritable) {
      // The file's folder became a file since it was opened: no privileges make that
      // writable, not even root's.
      std::filesystem::remove_all(dir.Path() / "sub");
      dir.WriteFile("sub", "");
    }
    // Set after Load, which replaces the text. SetChanged(true) then makes the next Load ask
    // before replacing it.
    ui.lines = {"edited"};
    core.SetChanged(true);
    ui.yesNoCancel = c.answer;
    // Relative names become absolute, while a nullopt passes through and plays a cancelled dialog.
    for (auto& name : c.saveName) ui.saveNames.push_back(name ? dir.Str() + "/" + *name : name);

    EXPECT_EQ(core.Load(other), c.proceeds);
    // Exactly one question in every row, including those whose save fails or is cancelled.
    EXPECT_EQ(ui.questions, Lines{std::string(editor::kAskSaveChanges)});
    EXPECT_EQ(!ui.errors.empty(), c.errorShown);
    if (c.proceeds) {
      EXPECT_EQ(ui.lines, Lines{"connect"});
      EXPECT_EQ(core.CurrentFile(), other);
      EXPECT_FALSE(core.Changed());
      EXPECT_EQ(ui.listSelection, other);
    } else {
      EXPECT_EQ(ui.lines, Lines{"edited"});
      EXPECT_TRUE(core.Changed());
      EXPECT_NE(core.CurrentFile(), other);
      EXPECT_EQ(ui.listSelection, core.CurrentFile());  // the list goes back to it
    }
    if (!c.savedAs.empty()) {
      EXPECT_EQ(Read(dir.Str() + "/" + c.savedAs), "edited\n");
    }
    // The original file stays as it was unless it was the save target. The row that turned its
    // folder into a file is skipped, since the path no longer leads to a file.
    if (c.fileWritable && c.savedAs != "sub/cur.ftp") {
      EXPECT_EQ(Read(current), "old\n");
    }
  }
}

// Every command that replaces the text asks first, and Cancel stops each of them.
TEST(FrameCore, EveryReplacingCommandStopsOnCancel) {
  testing_support::TTempDir dir;
  const std::string other = dir.WriteFile("other.ftp", "x\n");
  // Captureless lambdas convert to plain function pointers, so the four commands share one type;
  // only Load uses the path argument.
  const std::vector<std::pair<const char*, bool (*)(editor::TFrameCore&, const std::string&)>>
      commands = {
          {"Load", [](editor::TFrameCore& c, const std::string& f) { return c.Load(f); }},
          {"NewEmpty", [](editor::TFrameCore& c, const std::string&) { return c.NewEmpty(); }},
          {"Template",
           [](editor::TFrameCore& c, const std::string&) { return c.NewFromTemplate("a@b"); }},
          {"Lines", [](editor::TFrameCore& c, const std::string&) { return c.NewFromLines({"w"}); }},
      };
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    TScriptedUi ui;
    // Each command gets a fresh core with no file and no working folder, so the one scripted
    // Cancel is all that can stop it.
    editor::TFrameCore core(ui);
    ui.lines = {"typed"};
    core.SetChanged(true);
    ui.yesNoCancel = {TAnswer::Cancel};
    EXPECT_FALSE(command(core, other));
    EXPECT_EQ(ui.lines, Lines{"typed"});
    EXPECT_TRUE(core.Changed());
    EXPECT_EQ(ui.questions.size(), 1u);
  }
}

TEST(FrameCore, NewDocuments) {
  TScriptedUi ui;
  editor::TFrameCore core(ui);
  ASSERT_TRUE(core.NewFromTemplate("me@example.org"));
  // The template has 46 lines, and the given address goes into the Password line at index 8.
  EXPECT_EQ(ui.lines.size(), 46u);
  EXPECT_EQ(ui.lines[8], "Password=\"me@example.org\"");
  // A filled template counts as unsaved text with no file, so the NewEmpty below has to ask.
  EXPECT_TRUE(core.Changed());
  EXPECT_EQ(core.CurrentFile(), "");
  EXPECT_EQ(core.Format().LineEnd, editor::TLineEnd::Lf);

  ui.yesNoCancel = {TAnswer::No};
  ASSERT_TRUE(core.NewEmpty());
  EXPECT_TRUE(ui.lines.empty());
  EXPECT_FALSE(core.Changed());
  // One ShowChanged call per state: true when the template arrived, false when the empty document
  // replaced it.
  EXPECT_EQ(ui.shownChanged, (std::vector<bool>{true, false}));
}

// The question comes before the wizard opens, once; a cancelled question never opens it, and
// a cancelled wizard leaves an empty, changed document.
TEST(FrameCore, WizardRunsOnlyAfterTheQuestionAndReplacesTheText) {
  struct {
    const char* name;
    std::deque<TAnswer> answers;
    Lines wizardLines;
    bool runs;
    Lines shown;
  } cases[] = {
      {"cancelled question", {TAnswer::Cancel}, {"Host=\"h\""}, false, {"typed"}},
      {"text dropped", {TAnswer::No}, {"Host=\"h\"", "connect"}, true, {"Host=\"h\"", "connect"}},
      {"wizard cancelled", {TAnswer::No}, {}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedUi ui;
    editor::TFrameCore core(ui);
    ui.lines = {"typed"};
    core.SetChanged(true);
    ui.yesNoCancel = c.answers;
    int runs = 0;
    // When called, the wizard checks that the question was already asked and counts its runs; its
    // lines become the document.
    EXPECT_EQ(core.NewFromWizard([&] {
      ++runs;
      EXPECT_EQ(ui.questions.size(), 1u);
      return c.wizardLines;
    }), c.runs);
    EXPECT_EQ(runs, c.runs ? 1 : 0);
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.lines, c.shown);
    // Changed stays true in every row: the kept typed text, the wizard's unsaved lines, and the
    // empty document after a cancelled wizard.
    EXPECT_TRUE(core.Changed());
    EXPECT_EQ(core.CurrentFile(), "");
  }
}

TEST(FrameCore, SaveAsAdjustsTheNameAndAsksBeforeReplacingThatName) {
  testing_support::TTempDir dir;
  const std::string existing = dir.WriteFile("my_script.ftp", "precious\n");
  TScriptedUi ui;
  editor::TFrameCore core(ui);
  core.SetWorkingFolder(dir.Str());
  ASSERT_TRUE(core.NewFromLines({"host=\"h\""}));
  ui.lines = {"host=\"h\""};

  // "my script.ftp" does not exist, so the dialog would not have asked; the adjusted name does.
  ui.saveNames = {dir.Str() + "/my script.ftp", dir.Str() + "/my script.ftp"};
  ui.yesNo = {false, true};
  // Trace: the first dialog returns "my script.ftp", which is adjusted to the existing
  // my_script.ftp, so the core asks. No reopens the dialog in the same folder, the same name comes
  // back, and Yes overwrites.
  ASSERT_TRUE(core.Save());
  EXPECT_EQ(ui.questions, (Lines{editor::ReplaceFileQuestion(existing),
                                 editor::ReplaceFileQuestion(existing)}));
  EXPECT_EQ(ui.dialogFolders, (Lines{dir.Str(), dir.Str()}));
  EXPECT_EQ(Read(existing), "host=\"h\"\n");
  EXPECT_EQ(core.CurrentFile(), existing);
  EXPECT_EQ(ui.listSelection, existing);
  EXPECT_FALSE(core.Changed());
}

TEST(FrameCore, AdjustedNamesAndHistoryFiles) {
  // Spaces in the file name become underscores while the folder part keeps its own. A name without
  // an extension gains .ftp, and any other extension stays.
  EXPECT_EQ(editor::AdjustedSaveName("/a b/my script.ftp"), "/a b/my_script.ftp");
  EXPECT_EQ(editor::AdjustedSaveName("/s/plain"), "/s/plain.ftp");
  EXPECT_EQ(editor::AdjustedSaveName("/s/x.txt"), "/s/x.txt");
  // Only the file name's last extension is replaced, so a dot in a folder name, or an earlier dot
  // in the file name, is kept.
  EXPECT_EQ(editor::HistoryFileOf("/s/job.ftp"), "/s/job.History.txt");
  EXPECT_EQ(editor::HistoryFileOf("/s.d/job"), "/s.d/job.History.txt");
  EXPECT_EQ(editor::HistoryFileOf("/s/a.b.ftp"), "/s/a.b.History.txt");
}

TEST(FrameCore, LogToView) {
  testing_support::TTempDir dir;
  const std::string script = dir.WriteFile("job.ftp", "");
  TScriptedUi ui;
  editor::TFrameCore core(ui);
  EXPECT_EQ(core.LogToView(script), std::nullopt);
  EXPECT_EQ(ui.infos, Lines{"No log available!"});

  // A history file whose name differs only in case is found, but once the exact name exists it is
  // preferred.
  const std::string odd = dir.WriteFile("job.HISTORY.TXT", "log");
  EXPECT_EQ(core.LogToView(script), odd);
  const std::string exact = dir.WriteFile("job.History.txt", "log");
  EXPECT_EQ(core.LogToView(script), exact);
}

TEST(FrameCore, RemoveKeepsTheTextAndItsUnsavedState) {
  testing_support::TTempDir dir;
  const std::string script = dir.WriteFile("job.ftp", "connect\n");
  TScriptedUi ui;
  editor::TFrameCore core(ui);
  ASSERT_TRUE(core.Load(script));

  ui.yesNo = {false};
  EXPECT_FALSE(core.Remove(script));
  EXPECT_TRUE(std::filesystem::exists(script));

  ui.lines = {"connect", "edited"};
  core.SetChanged(true);
  ui.yesNo = {true};
  // After deletion the core forgets the file but keeps the text and its unsaved mark, and the list
  // loses its selection.
  ASSERT_TRUE(core.Remove(script));
  EXPECT_EQ(ui.questions.back(), "Delete script: \"job.ftp\"?");
  EXPECT_FALSE(std::filesystem::exists(script));
  EXPECT_EQ(core.CurrentFile(), "");
  EXPECT_TRUE(core.Changed());
  EXPECT_EQ(ui.lines, (Lines{"connect", "edited"}));
  EXPECT_EQ(ui.listSelection, "");
}

TEST(FrameCore, PrepareRunSavesFirst) {
  testing_support::TTempDir dir;
  const std::string script = dir.WriteFile("job.ftp", "connect\r\n");
  TScriptedUi ui;
  editor::TFrameCore core(ui);
  ASSERT_TRUE(core.Load(script));
  EXPECT_EQ(core.PrepareRun(), script);  // unchanged: nothing written, nothing asked

  ui.lines = {"connect", "disconnect"};
  core.SetChanged(true);
  // Changed text is saved before the path is returned, with the line end the file was read with.
  EXPECT_EQ(core.PrepareRun(), script);
  EXPECT_EQ(Read(script), "connect\r\ndisconnect\r\n");  // its CR LF kept

  // No question is scripted: the save just done cleared the unsaved mark, so replacing the text
  // needs no answer.
  ASSERT_TRUE(core.NewFromLines({"x"}));
  ui.saveNames = {std::nullopt};
  // A new document must be saved first; a cancelled dialog gives no path and leaves the text
  // unsaved.
  EXPECT_EQ(core.PrepareRun(), std::nullopt);
  EXPECT_TRUE(core.Changed());
}

TEST(FrameCore, Latin1ScriptThatCannotStayLatin1IsSavedAsUtf8AndTheUserIsTold) {
  testing_support::TTempDir dir;
  const std::string script = dir.WriteFile("l1.ftp", "; caf\xE9\n");
  TScriptedUi ui;
  editor::TFrameCore core(ui);
  ASSERT_TRUE(core.Load(script));
  // The added line holds a character Latin-1 cannot encode. So the whole file, the old line's
  // Latin-1 byte included, is rewritten as UTF-8, the user is told, and the kept format switches
  // to UTF-8.
  ui.lines.push_back("; \xE2\x82\xAC");
  core.SetChanged(true);
  ASSERT_TRUE(core.Save());
  EXPECT_EQ(Read(script), "; caf\xC3\xA9\n; \xE2\x82\xAC\n");
  EXPECT_EQ(ui.infos, Lines{editor::SavedAsUtf8Notice(script)});
  EXPECT_EQ(core.Format().Encoding, editor::TTextEncoding::Utf8);
}

TEST(FrameCore, UnreadableFileLeavesEverything) {
  testing_support::TTempDir dir;
  TScriptedUi ui;
  editor::TFrameCore core(ui);
  ASSERT_TRUE(core.NewFromLines({"mine"}));
  // NewFromLines left the text unsaved, so Load asks first. No is given, yet the failed read must
  // still leave the text and its unsaved mark as they were and show one error.
  ui.yesNoCancel = {TAnswer::No};
  EXPECT_FALSE(core.Load(dir.Str() + "/gone.ftp"));
  EXPECT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.lines, Lines{"mine"});
  EXPECT_TRUE(core.Changed());
}

}  // namespace
