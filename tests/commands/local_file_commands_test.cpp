// Local file statements in a temporary folder: what they do to the files, the Success they
// leave and the lines they write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/event_loop.h"
#include "tests/commands/command_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunSteps;
using testing_support::TCommandRunner;

// startDir is read when the runner is built, before any LOCAL-CD. The destructor puts the process
// back there so later tests do not run from a deleted temporary folder. Has and Put work relative
// to that folder, and Said searches everything written so far.
struct TLocalRunner : TCommandRunner {
  fs::path startDir = fs::current_path();
  ~TLocalRunner() { fs::current_path(startDir); }  // LOCAL-CD moves the process
  bool Has(const std::string& name) { return fs::exists(dir.Path() / name); }
  void Put(const std::string& name, const std::string& text = "x") { dir.WriteFile(name, text); }
  bool Said(const std::string& text) { return Output().find(text) != std::string::npos; }
};

TEST(LocalFileCommands, FoldersAreMadeAndEntered) {
  TLocalRunner r;
  const std::string sub = r.dir.Str() + "/sub";
  // Order matters: the second LOCAL-MD fails only because the first made sub, and LOCAL-CD needs
  // it to exist.
  RunSteps(r, {{"LOCAL-MD sub", "ok"}, {"LOCAL-MD sub", "failed"}, {"LOCAL-CD " + sub, "ok"}});
  EXPECT_TRUE(r.Said("---> Local Make Directory: \"" + sub + "\""));
  EXPECT_TRUE(r.Said("---> Error: Local Make Directory: File exists"));
  EXPECT_EQ(fs::current_path(), sub);
  EXPECT_EQ(r.runner.CurrentLocalDir, sub);
  EXPECT_EQ(r.runner.Vars().GetVar("CurrentLocalDir"), sub);

  // A failed LOCAL-CD must leave the previous directory in place, as the next line checks.
  RunSteps(r, {{"LOCAL-CD " + r.dir.Str() + "/none", "failed"}});
  EXPECT_TRUE(r.Said("---> Error during Local-CD: No such file or directory"));
  EXPECT_EQ(r.runner.CurrentLocalDir, sub);
}

TEST(LocalFileCommands, DeleteTakesMatchingPlainFiles) {
  TLocalRunner r;
  for (const char* name : {"a.tmp", "b.tmp", ".hidden.tmp", "keep.txt"}) r.Put(name);
  // A folder matching the mask is skipped by the mask delete.
  fs::create_directories(r.dir.Path() / "folder.tmp");
  RunSteps(r, {{"LOCAL-DELETE *.tmp", "ok"}, {"LOCAL-DELETE .hidden.tmp", "ok"}});
  EXPECT_FALSE(r.Has("a.tmp"));
  EXPECT_FALSE(r.Has("b.tmp"));
  EXPECT_FALSE(r.Has(".hidden.tmp"));  // named on its own, not by the mask
  EXPECT_TRUE(r.Has("keep.txt"));
  EXPECT_TRUE(r.Has("folder.tmp"));
  EXPECT_TRUE(r.Said("---> Local deleted: a.tmp"));
}

// A name without wildcards is one entry: it must be there, a folder is refused, and a link is
// removed itself while its target stays.
TEST(LocalFileCommands, DeleteOfOneNamedEntry) {
  struct Case {
    const char* name;
    const char* statement;
    const char* outcome;
    const char* line;
  } cases[] = {
      {"missing", "LOCAL-DELETE missing.txt", "failed",
       "---> Local unable to delete: missing.txt (No such file or directory)"},
      {"link", "LOCAL-DELETE link.txt", "ok", "---> Local deleted: link.txt"},
      {"dangling link", "LOCAL-DELETE dangling.txt", "ok", "---> Local deleted: dangling.txt"},
      {"folder", "LOCAL-DELETE folder", "failed",
       "---> Local unable to delete: folder (Is a directory)"},
      {"no name", "LOCAL-DELETE", "failed",
       "---> Local unable to delete:  (No such file or directory)"},
  };
  // Each case gets a fresh runner and fresh links, so one deletion cannot change what the next
  // case sees. After every case the link's target keeps its text and the folder remains. link.txt
  // is gone only in the "link" case.
  for (const Case& c : cases) {
    TLocalRunner r;
    r.Put("target.txt", "keep");
    fs::create_symlink(r.dir.Path() / "target.txt", r.dir.Path() / "link.txt");
    fs::create_symlink(r.dir.Path() / "gone.txt", r.dir.Path() / "dangling.txt");
    fs::create_directories(r.dir.Path() / "folder");
    RunSteps(r, {{c.statement, c.outcome}});
    EXPECT_TRUE(r.Said(c.line)) << c.name << "\n" << r.Output();
    EXPECT_EQ(r.File("target.txt"), "keep") << c.name;
    EXPECT_TRUE(fs::is_directory(r.dir.Path() / "folder")) << c.name;
    const bool linkDeleted = std::string(c.name) == "link";
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(r.dir.Path() / "link.txt")), !linkDeleted) << c.name;
  }
}

TEST(LocalFileCommands, RenameNeverReplacesAndFollowsMasks) {
  TLocalRunner r;
  r.Put("a.txt", "A");
  r.Put("b.txt", "B");
  r.Put("c.log", "C");
  fs::create_directories(r.dir.Path() / "into");
  // The failed first rename leaves a.txt in place, so the mask step later renames it to a.bak
  // beside b.bak. c.log, moved into the folder, is no longer there for any mask.
  RunSteps(r, {
                  {"LOCAL-RENAME a.txt b.txt", "failed"},  // b.txt exists: nothing replaced
                  {"LOCAL-RENAME c.log into", "ok"},       // into an existing folder
                  {"LOCAL-RENAME *.txt *.bak", "ok"},
                  {"LOCAL-RENAME missing.txt x.txt", "failed"},
              });
  // Only the start of the message is checked, up to the target path.
  EXPECT_TRUE(r.Said("---> Local unable to rename: " + r.dir.Str() + "/a.txt to "));
  EXPECT_EQ(r.File("a.bak"), "A");
  EXPECT_EQ(r.File("b.bak"), "B");
  EXPECT_EQ(r.File("into/c.log"), "C");
  EXPECT_FALSE(r.Has("a.txt"));
}

TEST(LocalFileCommands, CopyReplacesASingleTargetAndSaysWhenItFails) {
  TLocalRunner r;
  r.Put("new.txt", "new");
  r.Put("old.txt", "old");
  r.Put("one.dat", "1");
  r.Put("two.dat", "2");
  fs::create_directories(r.dir.Path() / "box");
  // The steps cover three cases: copying onto an existing file replaces it, copying into a folder
  // keeps the source name, and a mask copies each matching file.
  RunSteps(r, {
                  {"LOCAL-COPY new.txt old.txt", "ok"},
                  {"LOCAL-COPY new.txt box", "ok"},
                  {"LOCAL-COPY *.dat box", "ok"},
                  {"LOCAL-COPY missing.txt box", "failed"},
              });
  EXPECT_EQ(r.File("old.txt"), "new");
  EXPECT_EQ(r.File("box/new.txt"), "new");
  EXPECT_EQ(r.File("box/two.dat"), "2");
  EXPECT_TRUE(r.Said("---> Unable to do a Local Copy \"" + r.dir.Str() + "/missing.txt\""));
}

TEST(LocalFileCommands, DeleteTreeGoesToTheTrashAndRefusesTooMuch) {
  TLocalRunner r;
  r.Put("tree/sub/file.txt");
  // The second call fails because the first already moved the tree away. The root and the
  // temporary folder's parent are refused.
  RunSteps(r, {
                  {"LOCAL-DELTREE tree", "ok"},
                  {"LOCAL-DELTREE tree", "failed"},
                  {"LOCAL-DELTREE /", "failed"},
                  {"LOCAL-DELTREE " + r.dir.Str() + "/..", "failed"},
              });
  EXPECT_FALSE(r.Has("tree"));
  // The tree is checked under xdg-data/Trash/files inside the temporary folder.
  EXPECT_TRUE(fs::exists(r.dir.Path() / "xdg-data/Trash/files/tree/sub/file.txt"));
  EXPECT_TRUE(r.Said("Deleting Local Tree - Success!"));
  EXPECT_TRUE(r.Said("Deleting Local Tree - FAILED: Error: Could not remove directory: /"));
}

TEST(LocalFileCommands, WaitForFileEndsWhenItAppearsOrOnCancel) {
  TLocalRunner r;
  r.Put("here.txt");
  EXPECT_EQ(r.Do("WAITFORFILE here.txt"), "ok");

  // This timer on the runner's loop creates the file while WAITFORFILE is still waiting, so the
  // mask matches only after the wait has begun. It is disabled afterwards so it cannot fire again
  // during the later steps.
  support::TTimer later(r.loop, 100, [&] { r.Put("later.txt"); });
  EXPECT_EQ(r.Do("WAITFORFILE later*.txt"), "ok");
  EXPECT_TRUE(r.Has("later.txt"));
  later.SetEnabled(false);

  // The wait is stopped through Button1Click(true). Its outcome is not checked, only that the file
  // never appeared and the waiting line was written.
  support::TTimer cancel(r.loop, 100, [&] { r.runner.Button1Click(true); });
  r.Do("WAITFORFILE never.txt");
  EXPECT_FALSE(r.Has("never.txt"));
  EXPECT_TRUE(r.Said("---> Waiting for the file \"" + r.dir.Str() + "/never.txt\"..."));
}

TEST(LocalFileCommands, LocalExistsStatementCountsFilesOnly) {
  TLocalRunner r;
  r.Put("f.txt");
  fs::create_directories(r.dir.Path() / "d");
  // Both statements end "ok". Only the message tells the plain file from the folder, which is
  // reported as no local file.
  RunSteps(r, {{"LOCAL-EXISTS(f.txt)", "ok"}, {"LOCAL-EXISTS(d)", "ok"}});
  EXPECT_TRUE(r.Said("---> Local file \"" + r.dir.Str() + "/f.txt\" exists!"));
  EXPECT_TRUE(r.Said("---> No Local file \"" + r.dir.Str() + "/d\"!"));
}

}  // namespace
