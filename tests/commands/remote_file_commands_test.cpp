// The server's file operations (REMOTE-CD, REMOTE-MD, REMOTE-DELETE, REMOTE-RENAME, CHMOD,
// REMOTE-EXISTS(, REMOTE-DELTREE) and the remote questions of IF conditions, against each real server of the
// test bench: a success and a refusal for each, what is left on the server, Success and the
// transcript.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_support/ftp_peer.h"
#include "test_support/temp_dir.h"
#include "tests/commands/command_runner.h"
#include "tests/commands/ftp_command_fixture.h"

using testing_support::TCommandRunner;
using testing_support::TFtpPeer;
using testing_support::TStep;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

// The cases run in order on one server folder; each leaves what the next expects.
struct TRemoteCase {
  // Passed to SCOPED_TRACE so a failing expectation names its case.
  const char* name;
  std::vector<TStep> steps;
  // Checked on the local disk under the folder the server serves, not through the server.
  std::vector<std::string> present{};  // below the server's folder afterwards
  std::vector<std::string> absent{};
  // Each text is searched for only in what this case's own steps wrote.
  std::vector<std::string> says{};  // transcript text the steps wrote
  // Empty means CurrentRemoteDir is not checked.
  std::string remoteDir{};          // CurrentRemoteDir ends with it
};

// The order matters. The first REMOTE-MD made causes the second to fail, and REMOTE-CD sub is
// undone by REMOTE-CD .. before the delete cases run at the top. The rename mask also finds
// ren/one.bak already present from the test's data, so one.txt is skipped while two.txt becomes
// two.bak, and the step fails.
const std::vector<TRemoteCase> kCases = {
    {.name = "REMOTE-MD makes a directory",
     .steps = {{"REMOTE-MD made", "ok"}},
     .present = {"made"},
     .says = {"---> Remote Make Directory: \"made\""}},
    {.name = "REMOTE-MD of an existing directory fails",
     .steps = {{"REMOTE-MD made", "failed"}},
     .says = {"---> Error: Remote Make Directory: "}},
    {.name = "REMOTE-CD changes and keeps the directory in CurrentRemoteDir",
     .steps = {{"REMOTE-CD sub", "ok"}},
     .remoteDir = "/sub"},
    {.name = "a refused REMOTE-CD fails and stays",
     .steps = {{"REMOTE-CD nosuch", "failed"}},
     .says = {"---> Error during Remote-CD: nosuch: "},
     .remoteDir = "/sub"},
    {.name = "REMOTE-CD back up", .steps = {{"REMOTE-CD ..", "ok"}}},
    {.name = "a name with blanks is written in quotes",
     .steps = {{"REMOTE-MD \"a folder\"", "ok"}, {"REMOTE-CD \"a folder\"", "ok"}},
     .present = {"a folder"},
     .remoteDir = "/a folder"},
    {.name = "REMOTE-CD back from the quoted folder", .steps = {{"REMOTE-CD \"..\"", "ok"}}},
    {.name = "REMOTE-DELETE of one file",
     .steps = {{"REMOTE-DELETE gone.txt", "ok"}},
     .absent = {"gone.txt"},
     .says = {": Deleting gone.txt"}},
    {.name = "REMOTE-DELETE of a missing file fails and names it",
     .steps = {{"REMOTE-DELETE nosuch.txt", "failed"}},
     .says = {"---> Error during remote-delete: nosuch.txt: "}},
    {.name = "REMOTE-DELETE of a mask in a directory deletes only there",
     .steps = {{"REMOTE-DELETE sub/*.log", "ok"}},
     .present = {"sub/keep.txt", "top.log"},
     .absent = {"sub/a.log", "sub/b.log"}},
    {.name = "REMOTE-DELETE after a refused directory change deletes nothing",
     .steps = {{"REMOTE-DELETE nosuch/*.log", "failed"}},
     .present = {"top.log"},
     .says = {"Unable to change the remote directory to nosuch"}},
    {.name = "REMOTE-RENAME of one file",
     .steps = {{"REMOTE-RENAME old.txt \"new name.txt\"", "ok"}},
     .present = {"new name.txt"},
     .absent = {"old.txt"}},
    {.name = "REMOTE-RENAME of a missing file fails",
     .steps = {{"REMOTE-RENAME nosuch.txt other.txt", "failed"}},
     .absent = {"other.txt"},
     .says = {"---> Error during remote-rename: nosuch.txt to other.txt: "}},
    {.name = "REMOTE-RENAME by mask skips a target that is taken",
     .steps = {{"REMOTE-RENAME ren/*.txt *.bak", "failed"}},
     .present = {"ren/one.txt", "ren/one.bak", "ren/two.bak"},
     .absent = {"ren/two.txt"},
     .says = {"one.txt to one.bak: the target name is already taken; skipped"}},
    {.name = "CHMOD of one file",
     .steps = {{"CHMOD 600 sub/keep.txt", "ok"}},
     .says = {": CHMOD 600 on sub/keep.txt", "SITE CHMOD 600 sub/keep.txt"}},
    {.name = "CHMOD of a missing file fails",
     .steps = {{"CHMOD 600 nosuch.txt", "failed"}},
     .says = {"---> Error during CHMOD: nosuch.txt: "}},
    {.name = "REMOTE-EXISTS( names what it found, Success untouched",
     .steps = {{"REMOTE-EXISTS(sub/keep.txt)", "ok"}, {"REMOTE-EXISTS(nosuch.txt)", "ok"}},
     .says = {"---> Remote file \"sub/keep.txt\" exists!", "---> No Remote file \"nosuch.txt\"!"}},
};

// Instantiated once per server name of the test bench.
class RemoteFileCommandsPeer : public testing::TestWithParam<std::string> {};

TEST_P(RemoteFileCommandsPeer, ChangeTheServerAndReportRefusals) {
  TTempDir data;
  // Every file the cases delete, rename or CHMOD is created before the server starts.
  for (const char* file : {"gone.txt", "top.log", "old.txt", "sub/keep.txt", "sub/a.log", "sub/b.log",
                           "ren/one.txt", "ren/one.bak", "ren/two.txt"})
    data.WriteFile(file, "x\n");
  TFtpPeer server(GetParam(), data.Str());
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  ASSERT_TRUE(testing_support::ConnectFtpPeer(r, server).Ok) << r.Output();

  for (const TRemoteCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Only output written from here on is searched, so one case cannot pass on an earlier case's
    // text.
    const size_t before = r.Output().size();
    testing_support::RunSteps(r, c.steps);
    const std::string said = r.Output().substr(before);
    // Paths are checked on the local disk under the served folder, so this asserts what the server
    // did, not what it reported.
    for (const std::string& path : c.present) EXPECT_TRUE(fs::exists(data.Path() / path)) << path << "\n" << said;
    for (const std::string& path : c.absent) EXPECT_FALSE(fs::exists(data.Path() / path)) << path << "\n" << said;
    for (const std::string& text : c.says) EXPECT_NE(said.find(text), std::string::npos) << text << "\n" << said;
    if (!c.remoteDir.empty()) {
      const std::string dir = r.runner.Vars().GetVar("CurrentRemoteDir");
      EXPECT_TRUE(dir.ends_with(c.remoteDir)) << dir;
    }
  }
  // The mode is read back from disk after all cases. Masking st_mode with 0777 drops the file-type
  // bits, so the 600 set by the CHMOD case compares alone.
  struct stat st {};
  ASSERT_EQ(stat((data.Path() / "sub/keep.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(server.Stop()) << server.Error();
}

// The IF questions: files, directories, masks, names with a directory, and the directory is
// the same afterwards.
TEST_P(RemoteFileCommandsPeer, AnswerTheConditionQuestions) {
  TTempDir data;
  data.WriteFile("five.txt", "12345");
  data.WriteFile("sub/deep.bin", "1234567");
  fs::create_directories(data.Path() / "only dir");
  TFtpPeer server(GetParam(), data.Str());
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  runner_commands::TFtpConnection& ftp = r.Ftp();
  ASSERT_TRUE(testing_support::ConnectFtpPeer(r, server).Ok) << r.Output();
  // The directory before any question; every question must end in this same directory.
  const std::string home = ftp.FTP.GetCurrentDirectory();

  struct TCase {
    std::string name;
    bool exists, dirExists;
    long long size;
  };
  // Size is -1 for a directory and for anything missing. "*.txt" matches only five.txt, so its
  // size is 5. A name under a missing directory is simply absent.
  const TCase cases[] = {
      {"five.txt", true, false, 5},  {"*.txt", true, false, 5},        {"sub/deep.bin", true, false, 7},
      {"only dir", true, true, -1},  {"sub", true, true, -1},          {"missing.txt", false, false, -1},
      {"nosuch/x", false, false, -1}, {"sub/missing.bin", false, false, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ftp.RemoteExists(c.name), c.exists);
    EXPECT_EQ(ftp.RemoteDirExists(c.name), c.dirExists);
    EXPECT_EQ(ftp.RemoteFileSize(c.name), c.size);
    EXPECT_EQ(ftp.FTP.GetCurrentDirectory(), home);
  }
  // The questions also write transcript lines: one for a directory found, one for a name that is a
  // file, not a directory.
  EXPECT_NE(r.Output().find("---> Remote directory \"only dir\" exists!"), std::string::npos) << r.Output();
  EXPECT_NE(r.Output().find("---> No Remote directory \"five.txt\"!"), std::string::npos) << r.Output();
  EXPECT_TRUE(server.Stop()) << server.Error();
}

// REMOTE-DELTREE deletes a whole tree by a relative path and refuses what would take the root,
// the current directory or one above it; the directory it ran in stays current.
TEST_P(RemoteFileCommandsPeer, DeleteTreeAndRefuseWhatHoldsTheCurrentDirectory) {
  TTempDir data;
  for (const char* file : {"tree/a.txt", "tree/with blank/b c.txt", "tree/deep/x/y/z.txt", "keep/inner/k.txt"})
    data.WriteFile(file, "x\n");
  fs::create_directories(data.Path() / "tree/empty");
  TFtpPeer server(GetParam(), data.Str());
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  ASSERT_TRUE(testing_support::ConnectFtpPeer(r, server).Ok) << r.Output();
  // Starting inside keep/inner lets the relative paths below reach the root, the parent and the
  // current directory through different spellings.
  ASSERT_EQ(r.Do("REMOTE-CD keep/inner"), "ok");
  const std::string inner = r.Ftp().FTP.GetCurrentDirectory();

  // From /keep/inner, "/" and "../.." both reach the root. An empty argument, "." and ".." are
  // refused by their text alone. "../../keep" and "../inner/." reach the parent and the current
  // directory by another route, and "../nosuch" fails because it cannot be entered.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"REMOTE-DELTREE /", "FAILED: You can not remove the root folder !"},
      {"REMOTE-DELTREE ../..", "FAILED: You can not remove the root folder !"},
      {"REMOTE-DELTREE", "FAILED: Refusing to remove \"\""},
      {"REMOTE-DELTREE .", "FAILED: Refusing to remove \".\""},
      {"REMOTE-DELTREE ..", "FAILED: Refusing to remove \"..\""},
      {"REMOTE-DELTREE ../../keep", "it holds the current directory"},
      {"REMOTE-DELTREE ../inner/.", "it holds the current directory"},
      {"REMOTE-DELTREE ../nosuch", "Error during REMOTE-DELTREE: unable to enter "},
  };
  for (const auto& [statement, text] : refused) {
    const size_t before = r.Output().size();
    EXPECT_EQ(r.Do(statement), "failed") << statement;
    const std::string said = r.Output().substr(before);
    EXPECT_NE(said.find(text), std::string::npos) << statement << "\n" << said;
  }
  // None of the refused statements removed anything.
  EXPECT_TRUE(fs::exists(data.Path() / "keep/inner/k.txt"));
  EXPECT_TRUE(fs::exists(data.Path() / "tree/a.txt"));

  // From keep/inner, ../../tree names the tree at the top. That tree holds names with blanks, an
  // empty folder and four levels of depth.
  EXPECT_EQ(r.Do("REMOTE-DELTREE ../../tree"), "ok") << r.Output();
  EXPECT_FALSE(fs::exists(data.Path() / "tree")) << r.Output();
  EXPECT_NE(r.Output().find(": Deleting Remote Tree - Success!"), std::string::npos);
  EXPECT_TRUE(fs::exists(data.Path() / "keep/inner/k.txt"));
  // The directory the deletion ran in is current again afterwards.
  EXPECT_EQ(r.Ftp().FTP.GetCurrentDirectory(), inner);
  EXPECT_TRUE(server.Stop()) << server.Error();
}

// PeerTestName turns each server name into the instance's name.
INSTANTIATE_TEST_SUITE_P(Servers, RemoteFileCommandsPeer, testing::ValuesIn(TFtpPeer::Names()),
                         testing_support::PeerTestName());

// Without a connection each operation fails before it sends anything; the questions say no.
TEST(RemoteFileCommands, NeedTheConnection) {
  TCommandRunner r;
  for (const std::string statement : {"REMOTE-CD sub", "REMOTE-MD sub", "REMOTE-DELETE a.txt",
                                      "REMOTE-RENAME a.txt b.txt", "CHMOD 600 a.txt", "REMOTE-EXISTS(a.txt)",
                                      "REMOTE-DELTREE sub"}) {
    // Each statement's error is searched for only in the text that statement wrote.
    const size_t before = r.Output().size();
    EXPECT_EQ(r.Do(statement), "failed") << statement;
    EXPECT_NE(r.Output().substr(before).find("---> Error: Not connected to a server!"), std::string::npos)
        << statement;
  }
  // Without a connection the questions answer false or -1 instead of failing.
  EXPECT_FALSE(r.Ftp().RemoteExists("a.txt"));
  EXPECT_FALSE(r.Ftp().RemoteDirExists("sub"));
  EXPECT_EQ(r.Ftp().RemoteFileSize("a.txt"), -1);
}

}  // namespace
