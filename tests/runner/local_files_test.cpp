/*
 * Checks how script text becomes a local path, the fallback for the current local directory, and
 * the existence and size checks with * and ? masks. It also checks the transcript lines those
 * checks write. The mask tests run against a temporary directory holding a bracketed name, a dot
 * file, a subfolder and a dangling symlink.
 */
#include "runner/core/local_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "runner/core/variables.h"
#include "test_support/temp_dir.h"

using namespace runner;

namespace {

// Text is trimmed, and a name without "/" is joined to the directory with exactly one slash. Any
// "/" in the name means it is used unchanged, and an empty name yields the directory with a
// trailing slash.
TEST(LocalFiles, MakeLocalPath) {
  struct Case {
    const char* text;
    const char* dir;
    const char* expected;
  } cases[] = {
      {"data.txt", "/home/u", "/home/u/data.txt"},
      {"  data.txt  ", "/home/u/", "/home/u/data.txt"},
      {"data.txt", "/", "/data.txt"},
      {"sub/data.txt", "/home/u", "sub/data.txt"},  // a "/" anywhere: taken as it is
      {"/abs/x", "/home/u", "/abs/x"},
      {"back\\slash", "/home/u", "/home/u/back\\slash"},  // a backslash is a name character
      {"", "/home/u", "/home/u/"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeLocalPath(c.text, c.dir), c.expected) << c.text;
}

// With CurrentLocalDir unset the process working directory is used. Once set, its value is
// returned unchanged.
TEST(LocalFiles, CurrentLocalDirFallsBackToTheWorkingDirectory) {
  TVariableStore vars;
  EXPECT_EQ(CurrentLocalDir(vars), std::filesystem::current_path().string());
  vars.SetVar("CurrentLocalDir", "/somewhere");
  EXPECT_EQ(CurrentLocalDir(vars), "/somewhere");
}

TEST(LocalFiles, SearchesWithMasks) {
  testing_support::TTempDir temp;
  const std::string d = temp.Str();
  temp.WriteFile("report[1].txt", "abc");
  temp.WriteFile(".hidden", "");
  temp.WriteFile("folder/x", "");
  // The link points at a file never created, so the entry exists but its target does not.
  std::filesystem::create_symlink(d + "/nowhere", d + "/dangling");
  std::vector<std::string> lines;
  const TWriteLine write = [&](TranscriptKind, const std::string& t) { lines.push_back(t); };

  // size is -1 wherever no regular file's size is known: missing paths, directories, and the
  // dangling link.
  struct Case {
    std::string path;
    bool exists, dirExists;
    long long size;
  } cases[] = {
      {d + "/report[1].txt", true, false, 3},  // brackets are plain characters
      {d + "/report[1]*", true, false, 3},
      {d + "/report?1?.txt", true, false, 3},
      {d + "/report1.txt", false, false, -1},
      {d + "/*.hidden", true, false, 0},
      {d + "/folder", true, true, -1},
      {d + "/folder/", true, true, -1},
      {d + "/fold*", true, true, -1},
      {d + "/dangling", true, false, -1},  // an entry exists, though its target does not
      {d + "/missing/*", false, false, -1},
      {"/", true, true, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocalExists(c.path, write), c.exists) << c.path;
    EXPECT_EQ(LocalDirExists(c.path, write), c.dirExists) << c.path;
    EXPECT_EQ(LocalFileSize(c.path), c.size) << c.path;
  }
  // Cleared because the table above also wrote lines. Then a missing path reports "No Local file"
  // and an existing folder reports its existence, each with the full quoted path.
  lines.clear();
  LocalExists(d + "/nope", write);
  LocalDirExists(d + "/folder", write);
  EXPECT_EQ(lines, (std::vector<std::string>{"   ---> No Local file \"" + d + "/nope\"!",
                                             "   ---> Local directory \"" + d + "/folder\" exists!"}));
}

}  // namespace
