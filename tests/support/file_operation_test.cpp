/*
 * Runs TFileOperation against real folder trees built in a fresh temporary folder and compares the
 * outcome with expected trees. Table-driven cases give a tree, an operation with its ';'-separated
 * source and target lists, flags and an optional confirmation answer. RunCases prefixes each list
 * with the work folder, executes, then checks Ok, OperationAborted, the resulting work tree and
 * the trash folder. The cases pin down wildcard matching, folder handling, collisions,
 * confirmation questions and deletion, plus root refusal and per-entry failure messages.
 */
#include "support/file_operation.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>

#include "test_support/temp_dir.h"
#include "tests/support/file_tree.h"

using namespace support;
using testing_support::MakeTree;
using testing_support::ReadTree;
using testing_support::TTempDir;
using testing_support::TTree;
namespace fs = std::filesystem;
using F = TFileOpFlag;

namespace {

// Suppresses both kinds of question: the cases show that without these flags a replace, a delete
// or a missing target folder is asked about and, with no handler, aborts.
const TFileOpFlags kQuiet{F::fofNoConfirmation, F::fofNoConfirmMkDir};

// One scenario: ok and aborted are the expected Status::Ok and OperationAborted results, and trash
// defaults to empty.
struct TOpCase {
  const char* what;
  TTree before;
  TFileOp op;
  std::string from, to;  // each ";"-part relative to the work folder
  TFileOpFlags flags;
  std::optional<bool> answer;  // what the confirmation handler says; none: no handler
  bool ok, aborted;
  TTree after;
  TTree trash = {};
};

// Prefixes every ";"-part with the work folder.
std::string In(const fs::path& work, const std::string& list) {
  std::string out;
  size_t start = 0;
  // Looping while start equals the size makes a trailing ';' yield one more, empty part, which
  // maps to the work folder itself. Example: "a;b" gives parts at 0..1 and 2..3, then start
  // becomes 4 and the loop stops. A part like "out/" keeps its slash through the path join.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (!out.empty()) out += ';';
    out += (work / list.substr(start, end - start)).string();
    start = end + 1;
  }
  // An empty list still runs the loop once and builds the bare work folder, so that result is
  // dropped here and delete cases get an empty FilesTo.
  return list.empty() ? "" : out;
}

void RunCases(const std::vector<TOpCase>& cases) {
  for (const auto& c : cases) {
    // Each case gets its own temporary folder, so no case sees another's leftovers.
    TTempDir temp;
    const fs::path work = temp.Path() / "w";
    fs::create_directories(work);
    MakeTree(work, c.before);
    TFileOperation op;
    op.Operation = c.op;
    op.FilesFrom = In(work, c.from);
    op.FilesTo = In(work, c.to);
    op.Flags = c.flags;
    // Without an answer no handler is installed; the cases then expect every question to fail the
    // operation and report it as aborted.
    if (c.answer) op.OnConfirm = [&](const std::string&) { return *c.answer; };
    const Status result = op.Execute();
    // Error() is read only when the result failed.
    EXPECT_EQ(result.Ok(), c.ok) << c.what << ": " << (result.Ok() ? "" : result.Error().Message);
    EXPECT_EQ(op.OperationAborted(), c.aborted) << c.what;
    EXPECT_EQ(ReadTree(work), c.after) << c.what;
    // The trash is looked for under the temporary folder; a trash folder that does not exist
    // compares equal to an empty expected trash.
    const fs::path trash = temp.Path() / "xdg-data/Trash/files";
    EXPECT_EQ(fs::exists(trash) ? ReadTree(trash) : TTree{}, c.trash) << c.what;
  }
}

TEST(TFileOperation, CopyListsWildcardsAndFolders) {
  const TTree src{{"src", "<dir>"}, {"src/a.txt", "A"}, {"src/b.TXT", "B"}, {"src/readme", "R"},
                  {"src/data1.bin", "1"}, {"src/data12.bin", "12"}, {"src/sub", "<dir>"},
                  {"src/sub/c.txt", "C"}};
  // insert keeps existing entries, so extras must be new paths; every case here adds only output
  // entries.
  auto with = [&](TTree extra) {
    TTree t = src;
    t.insert(extra.begin(), extra.end());
    return t;
  };
  // The cases show that '?' matches exactly one character (data12.bin is left out), matching is
  // case sensitive (b.TXT escapes *.txt), *.* also takes names without a dot, a trailing '/' on a
  // source folder still copies the folder itself, and wildcards are refused outside the last part.
  RunCases({
      {"list of wildcards into a new folder", src, TFileOp::foCopy, "src/*.txt;src/data?.bin", "out",
       kQuiet, {}, true, false,
       with({{"out", "<dir>"}, {"out/a.txt", "A"}, {"out/data1.bin", "1"}})},
      {"*.* takes names without a dot, and folders with their contents", src, TFileOp::foCopy,
       "src/*.*", "out", kQuiet, {}, true, false,
       with({{"out", "<dir>"}, {"out/a.txt", "A"}, {"out/b.TXT", "B"}, {"out/readme", "R"},
             {"out/data1.bin", "1"}, {"out/data12.bin", "12"}, {"out/sub", "<dir>"},
             {"out/sub/c.txt", "C"}})},
      {"files only", src, TFileOp::foCopy, "src/*", "out",
       TFileOpFlags{F::fofNoConfirmMkDir, F::fofFilesOnly}, {}, true, false,
       with({{"out", "<dir>"}, {"out/a.txt", "A"}, {"out/b.TXT", "B"}, {"out/readme", "R"},
             {"out/data1.bin", "1"}, {"out/data12.bin", "12"}})},
      {"a folder to a new name", src, TFileOp::foCopy, "src/sub", "copy", {}, {}, true, false,
       with({{"copy", "<dir>"}, {"copy/c.txt", "C"}})},
      {"a folder into an existing folder", with({{"dst", "<dir>"}}), TFileOp::foCopy, "src/sub/",
       "dst", {}, {}, true, false, with({{"dst", "<dir>"}, {"dst/sub", "<dir>"}, {"dst/sub/c.txt", "C"}})},
      {"missing target folder: asked, no handler says no", src, TFileOp::foCopy, "src/*.txt", "out",
       {}, {}, false, true, src},
      {"missing target folder: the handler agrees", src, TFileOp::foCopy, "src/a.txt;src/readme",
       "out", {}, true, true, false, with({{"out", "<dir>"}, {"out/a.txt", "A"}, {"out/readme", "R"}})},
      {"a target ending in / is a folder", src, TFileOp::foCopy, "src/readme", "out/", kQuiet, {},
       true, false, with({{"out", "<dir>"}, {"out/readme", "R"}})},
      {"one target per source", src, TFileOp::foCopy, "src/a.txt;src/readme", "x;y",
       TFileOpFlags{F::fofMultiDestFiles}, {}, true, false, with({{"x", "A"}, {"y", "R"}})},
      {"one target per source, counts differ", src, TFileOp::foCopy, "src/a.txt;src/readme", "x",
       TFileOpFlags{F::fofMultiDestFiles}, {}, false, false, src},
      {"nothing matches", src, TFileOp::foCopy, "src/*.doc", "out", kQuiet, {}, false, false, src},
      {"wildcards in a folder part", src, TFileOp::foCopy, "s*/a.txt", "out", kQuiet, {}, false,
       false, src},
      {"a missing entry fails, the rest is copied", src, TFileOp::foCopy, "src/nope;src/a.txt",
       "out", kQuiet, {}, false, false, with({{"out", "<dir>"}, {"out/a.txt", "A"}})},
      {"a folder into itself", src, TFileOp::foCopy, "src", "src/sub", kQuiet, {}, false, false, src},
  });
}

TEST(TFileOperation, CollisionsNeverReplaceUnasked) {
  // The source and the existing target differ in content, so any replacement is visible.
  const TTree two{{"a.txt", "new"}, {"dst", "<dir>"}, {"dst/a.txt", "old"}};
  // Unlike the copy test's helper, this one assigns, so extras may overwrite entries such as
  // dst/a.txt.
  auto with = [&](TTree extra) {
    TTree t = two;
    for (auto& [k, v] : extra) t[k] = v;
    return t;
  };
  // Free names insert " (2)" before the extension, for folders too. Copy and move replace when
  // confirmation is off, while rename refuses an existing file or folder regardless; with
  // wildcards, a rename into a folder moves each match inside it.
  RunCases({
      {"copy, asked, no handler", two, TFileOp::foCopy, "a.txt", "dst", {}, {}, false, true, two},
      {"copy, the handler declines", two, TFileOp::foCopy, "a.txt", "dst/a.txt", {}, false, false,
       true, two},
      {"copy, the handler agrees", two, TFileOp::foCopy, "a.txt", "dst", {}, true, true, false,
       with({{"dst/a.txt", "new"}})},
      {"copy without confirmation replaces", two, TFileOp::foCopy, "*.txt", "dst", kQuiet, {}, true,
       false, with({{"dst/a.txt", "new"}})},
      {"copy picks a free name", two, TFileOp::foCopy, "a.txt", "dst",
       TFileOpFlags{F::fofRenameOnCollision}, {}, true, false, with({{"dst/a (2).txt", "new"}})},
      {"copy onto itself picks a free name", two, TFileOp::foCopy, "a.txt", "a.txt",
       TFileOpFlags{F::fofRenameOnCollision}, {}, true, false, with({{"a (2).txt", "new"}})},
      {"copy onto itself otherwise fails", two, TFileOp::foCopy, "a.txt", "a.txt", kQuiet, {}, false,
       false, two},
      {"copy a folder beside itself", with({{"d/x", "X"}}), TFileOp::foCopy, "d", ".",
       TFileOpFlags{F::fofRenameOnCollision}, {}, true, false,
       with({{"d", "<dir>"}, {"d/x", "X"}, {"d (2)", "<dir>"}, {"d (2)/x", "X"}})},
      {"rename never replaces, even unconfirmed", two, TFileOp::foRename, "a.txt", "dst/a.txt",
       kQuiet, {}, false, false, two},
      {"rename onto an existing folder fails too", two, TFileOp::foRename, "a.txt", "dst", kQuiet,
       {}, false, false, two},
      {"rename picks a free name", two, TFileOp::foRename, "a.txt", "dst/a.txt",
       TFileOpFlags{F::fofRenameOnCollision}, {}, true, false,
       {{"dst", "<dir>"}, {"dst/a.txt", "old"}, {"dst/a (2).txt", "new"}}},
      {"rename a folder", two, TFileOp::foRename, "dst", "renamed", {}, {}, true, false,
       {{"a.txt", "new"}, {"renamed", "<dir>"}, {"renamed/a.txt", "old"}}},
      {"rename with wildcards moves into the folder", with({{"b.txt", "B"}}), TFileOp::foRename,
       "*.txt", "dst", TFileOpFlags{F::fofRenameOnCollision}, {}, true, false,
       {{"dst", "<dir>"}, {"dst/a.txt", "old"}, {"dst/a (2).txt", "new"}, {"dst/b.txt", "B"}}},
      {"move, asked, no handler", two, TFileOp::foMove, "a.txt", "dst", {}, {}, false, true, two},
      {"move without confirmation replaces", two, TFileOp::foMove, "a.txt", "dst", kQuiet, {}, true,
       false, {{"dst", "<dir>"}, {"dst/a.txt", "new"}}},
      {"move a folder into itself", two, TFileOp::foMove, "dst", "dst/inner", kQuiet, {}, false,
       false, two},
  });
}

TEST(TFileOperation, Delete) {
  const TTree files{{"a.tmp", "1"}, {"b.tmp", "2"}, {"keep.txt", "K"}, {"tree", "<dir>"},
                    {"tree/x", "X"}, {"tree/sub", "<dir>"}, {"tree/sub/y", "Y"}};
  const TTree left{{"keep.txt", "K"}};
  // A missing entry fails the operation but does not stop the others. The trash keeps each deleted
  // entry at its top level under its own name. A trailing '/' on a link removes only the link.
  // '.', '..' and 'tree/..' are all refused, leaving everything in place.
  RunCases({
      {"for good: a wildcard and a tree", files, TFileOp::foDelete, "*.tmp;tree", "",
       TFileOpFlags{F::fofNoConfirmation}, {}, true, false, left},
      {"into the trash", files, TFileOp::foDelete, "*.tmp;tree/", "",
       TFileOpFlags{F::fofAllowUndo, F::fofNoConfirmation, F::fofSilent}, {}, true, false, left,
       {{"a.tmp", "1"}, {"b.tmp", "2"}, {"tree", "<dir>"}, {"tree/x", "X"}, {"tree/sub", "<dir>"},
        {"tree/sub/y", "Y"}}},
      {"asked, no handler: nothing goes", files, TFileOp::foDelete, "*.tmp", "", {}, {}, false, true,
       files},
      {"the handler agrees", files, TFileOp::foDelete, "a.tmp", "", {}, true, true, false,
       {{"b.tmp", "2"}, {"keep.txt", "K"}, {"tree", "<dir>"}, {"tree/x", "X"}, {"tree/sub", "<dir>"},
        {"tree/sub/y", "Y"}}},
      {"a missing entry fails, the others go", files, TFileOp::foDelete, "nope;tree;*.tmp", "",
       TFileOpFlags{F::fofNoConfirmation}, {}, false, false, left},
      {"a link to a folder goes, not what it points to", {{"real/x", "X"}, {"link", "-> real"}},
       TFileOp::foDelete, "link/", "", TFileOpFlags{F::fofNoConfirmation}, {}, true, false,
       {{"real", "<dir>"}, {"real/x", "X"}}},
      {"the work folder's own . and ..", files, TFileOp::foDelete, ".;..;tree/..", "",
       TFileOpFlags{F::fofNoConfirmation}, {}, false, false, files},
  });
}

TEST(TFileOperation, RefusesRootAndEmptyAndNamesEachFailure) {
  TTempDir temp;
  TFileOperation op;
  op.Operation = TFileOp::foDelete;
  op.Flags = TFileOpFlags{F::fofNoConfirmation};
  op.FilesFrom = "/;;" + temp.Str() + "/missing-one;" + temp.Str() + "/missing-two";
  EXPECT_FALSE(op.Execute().Ok());
  // Four parts give three failures: root is refused, the empty part between the two ';' adds no
  // failure, and each missing path adds its own, in list order.
  ASSERT_EQ(op.Failures().size(), 3u);
  // The message names the refused path in double quotes.
  EXPECT_NE(op.Failures()[0].Message.find("\"/\""), std::string::npos);
  EXPECT_NE(op.Failures()[1].Message.find("missing-one"), std::string::npos);
  EXPECT_NE(op.Failures()[2].Message.find("missing-two"), std::string::npos);

  // An empty source list fails on its own.
  op.FilesFrom = "";
  EXPECT_FALSE(op.Execute().Ok());
}

TEST(TFileOperation, BareWildcardsWorkInTheCurrentFolder) {
  TTempDir temp;
  MakeTree(temp.Path() / "w", {{"a.log", "A"}, {"b.txt", "B"}});
  const fs::path before = fs::current_path();
  // Changes the process's current folder; it is restored right after Execute, before any check, so
  // later tests start from the original folder.
  fs::current_path(temp.Path() / "w");
  TFileOperation op;
  op.Operation = TFileOp::foMove;
  op.FilesFrom = "*.log";
  // The target does not exist; kQuiet lets it be created without a question.
  op.FilesTo = "logs";
  op.Flags = kQuiet;
  const Status result = op.Execute();
  fs::current_path(before);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(ReadTree(temp.Path() / "w"), (TTree{{"b.txt", "B"}, {"logs", "<dir>"}, {"logs/a.log", "A"}}));
}

}  // namespace
