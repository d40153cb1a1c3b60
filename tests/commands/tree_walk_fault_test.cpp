// The remote tree walks (GETTREE, REMOTE-TREELIST, REMOTE-DELTREE) against the scripted fake
// server, for what no real server does on demand: a directory change refused inside the tree
// (the branch is skipped with a line, the walk goes on), a directory whose PWD names an
// ancestor (never entered again), hostile names in a listing (skipped with a line, nothing
// written outside the local target), the connection lost in the middle of a walk (the walk
// ends, failed, in bounded time), a refused DELE, and REMOTE-DELTREE arguments that must send
// no DELE or RMD at all. The fake server checks every command the client sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "fake_ftp_fixture.h"

// GCC 12 warns about members a designated initializer leaves to their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using testing_support::ConnectFake;
using testing_support::FakeDirEntry;
using testing_support::FakeEntry;
using testing_support::FakeList;
using testing_support::FakeRetr;
using testing_support::kFakeLogin;
using testing_support::TCommandRunner;
using testing_support::TFakeFtp;
namespace fs = std::filesystem;

namespace {

// A CWD answered with the new directory in the reply (no PWD follows), one answered plainly
// (the client asks PWD, answered with `dir`), and a refused one.
std::string Cwd(const std::string& arg, const std::string& dir) {
  return "> CWD " + arg + "\n< 250 \"" + dir + "\" is the current directory\n";
}
std::string CwdPwd(const std::string& arg, const std::string& dir) {
  return "> CWD " + arg + "\n< 250 Directory changed\n> PWD\n< 257 \"" + dir + "\"\n";
}
std::string Refused(const std::string& arg) { return "> CWD " + arg + "\n< 550 Permission denied\n"; }
std::string Get(const std::string& name, const std::string& body) {
  return FakeRetr(name, body.size(), "data send " + body + "\ndata close\n< 226 Done\n");
}
std::string Reply(const std::string& command, const std::string& reply) {
  return "> " + command + "\n< " + reply + "\n";
}
// CWD a taken, its PWD refused: the client cannot tell where the server is.
const std::string kPwdFails = "> CWD a\n< 250 Directory changed\n> PWD\n< 550 No\n";
// The connection cut when the client sends `command`.
std::string CutAt(const std::string& command) { return "> " + command + "\nclose\n"; }

// Listing names: a way up, a path, and a carriage return or NUL inside a name.
const std::string kUp = "../x.txt", kPath = "a/b", kCr = "c\\rd.txt", kNul = "n\\x00ul.txt";
const std::string kHostile = FakeEntry(kUp, 3) + FakeEntry(kCr, 3) + FakeEntry(kNul, 3) + FakeDirEntry(kPath) +
                             FakeDirEntry("..") + FakeEntry("ok.txt", 2);

struct TWalkCase {
  std::string name;
  std::string statement;
  std::string script;  // after the login; the server starts in "/"
  std::string outcome;
  std::vector<std::string> says;    // the transcript holds each
  std::vector<std::string> local{};   // GETTREE: everything in the local folder afterwards
  std::vector<std::string> listed{};  // REMOTE-TREELIST: the files listed, sorted
};

const std::vector<TWalkCase> kCases = {
    // --- GETTREE into the local folder "out" ---
    {.name = "GETTREE: refused CWD skips the branch",
     .statement = "GETTREE *.* out",
     .script = FakeList(FakeEntry("top.txt", 2) + FakeDirEntry("a") + FakeDirEntry("b")) + Get("top.txt", "tt") +
               Refused("a") + Cwd("b", "/b") + FakeList(FakeEntry("f.txt", 1)) + Get("f.txt", "f") + Cwd("/", "/"),
     .outcome = "failed",
     .says = {"*** Unable to enter remote directory /a, skipped: "},
     .local = {"out/", "out/b/", "out/b/f.txt", "out/top.txt"}},
    {.name = "GETTREE: a directory leading back to an ancestor",
     .statement = "GETTREE *.* out",
     .script = FakeList(FakeDirEntry("a")) + Cwd("a", "/a") + FakeList(FakeEntry("x.txt", 1) + FakeDirEntry("up")) +
               Get("x.txt", "x") + CwdPwd("up", "/") + Cwd("/a", "/a") + Cwd("/", "/"),
     .outcome = "failed",
     .says = {"*** Remote directory /a/up leads to /, already visited: skipped"},
     .local = {"out/", "out/a/", "out/a/x.txt"}},
    {.name = "GETTREE: a CWD whose PWD fails is undone, the branch skipped",
     .statement = "GETTREE *.* out",
     .script = FakeList(FakeDirEntry("a") + FakeDirEntry("b")) + kPwdFails + Cwd("/", "/") + Cwd("b", "/b") +
               FakeList(FakeEntry("f.txt", 1)) + Get("f.txt", "f") + Cwd("/", "/"),
     .outcome = "failed",
     .says = {"*** Unable to enter remote directory /a, skipped: "},
     .local = {"out/", "out/b/", "out/b/f.txt"}},
    {.name = "GETTREE: ... and when the way back fails, nothing is entered from the unknown place",
     .statement = "GETTREE *.* out",
     .script = FakeList(FakeDirEntry("a") + FakeDirEntry("b")) + kPwdFails + Refused("/"),
     .outcome = "failed",
     .says = {"; unable to change back to /",
              "*** Unable to enter remote directory /b, skipped: the server's directory is not known"},
     .local = {"out/"}},
    {.name = "GETTREE: hostile names",
     .statement = "GETTREE *.* out",
     .script = FakeList(kHostile) + Get("ok.txt", "ok"),
     .outcome = "failed",
     .says = {"*** \"../x.txt\" in / is not a safe local file name, skipped",
              "*** \"c\\x0dd.txt\" in / is not a safe local file name, skipped",
              "*** \"a/b\" in / is not a safe local directory name, skipped"},
     .local = {"out/", "out/ok.txt"}},
    {.name = "GETTREE: connection lost in the walk",
     .statement = "GETTREE *.* out",
     .script = FakeList(FakeDirEntry("a") + FakeDirEntry("b") + FakeDirEntry("c")) + Cwd("a", "/a") +
               FakeList(FakeEntry("x.txt", 1) + FakeEntry("y.txt", 1)) + CutAt("PASV"),
     .outcome = "failed",
     .says = {"*** ERROR Downloading /a/x.txt: ", "the tree walk ended: connection lost"},
     .local = {"out/", "out/a/"}},
    // --- REMOTE-TREELIST of "/" ---
    {.name = "REMOTE-TREELIST: refused CWD skips the branch",
     .statement = "REMOTE-TREELIST *.*",
     .script = FakeList(FakeEntry("top.txt", 2) + FakeDirEntry("a") + FakeDirEntry("b")) + Refused("/a") +
               Cwd("/b", "/b") + FakeList(FakeEntry("f.txt", 1)) + Cwd("/", "/"),
     .outcome = "failed",
     .says = {"Error: Unable to change the remote directory to /a, skipped: "},
     .listed = {"/b/f.txt", "/top.txt"}},
    {.name = "REMOTE-TREELIST: a directory leading back to an ancestor",
     .statement = "REMOTE-TREELIST *.*",
     .script = FakeList(FakeDirEntry("a")) + Cwd("/a", "/a") + FakeList(FakeEntry("x.txt", 1) + FakeDirEntry("up")) +
               CwdPwd("/a/up", "/") + Cwd("/a", "/a") + Cwd("/", "/"),
     .outcome = "failed",
     .says = {"Error: /a/up leads to /, not entered"},
     .listed = {"/a/x.txt"}},
    {.name = "REMOTE-TREELIST: hostile names",
     .statement = "REMOTE-TREELIST *.*",
     .script = FakeList(kHostile),
     .outcome = "failed",
     .says = {"Error: \"../x.txt\" is not a safe local file name, skipped",
              "Error: \"c\\x0dd.txt\" is not a safe local file name, skipped",
              "Error: \"a/b\" is not a safe local file name, skipped"},
     .listed = {"/ok.txt"}},
    {.name = "REMOTE-TREELIST: connection lost in the walk",
     .statement = "REMOTE-TREELIST *.*",
     .script = FakeList(FakeDirEntry("a") + FakeDirEntry("b") + FakeDirEntry("c")) + Cwd("/a", "/a") +
               FakeList(FakeEntry("x.txt", 1)) + CutAt("CWD /"),
     .outcome = "failed",
     .says = {"Unable to change back to the remote directory /, walk ended"},
     .listed = {"/a/x.txt"}},
    // --- REMOTE-DELTREE of /t ---
    {.name = "REMOTE-DELTREE: refused CWD skips the branch",
     .statement = "REMOTE-DELTREE t",
     .script = Cwd("/t", "/t") + FakeList(FakeEntry("x", 1) + FakeDirEntry("a") + FakeDirEntry("b")) +
               Reply("DELE /t/x", "250 Deleted") + Refused("/t/a") + Cwd("/t/b", "/t/b") + FakeList(FakeEntry("f", 1)) +
               Reply("DELE /t/b/f", "250 Deleted") + Reply("RMD /t/b", "250 Removed") + Cwd("/", "/") +
               Reply("RMD /t", "550 Directory not empty") + Cwd("/", "/"),
     .outcome = "failed",
     .says = {"Error during REMOTE-DELTREE: unable to enter /t/a: ",
              "Error during REMOTE-DELTREE: unable to remove /t: ",
              "FAILED: 2 entries could not be deleted"}},
    {.name = "REMOTE-DELTREE: a directory leading back to the tree's top",
     .statement = "REMOTE-DELTREE t",
     .script = Cwd("/t", "/t") + FakeList(FakeDirEntry("up")) + CwdPwd("/t/up", "/t") + Cwd("/", "/") +
               Reply("RMD /t", "550 Directory not empty") + Cwd("/", "/"),
     .outcome = "failed",
     .says = {"/t/up leads to /t, which is outside the tree or already visited; not entered"}},
    {.name = "REMOTE-DELTREE: a directory leading out of the tree",
     .statement = "REMOTE-DELTREE t",
     .script = Cwd("/t", "/t") + FakeList(FakeDirEntry("out")) + Cwd("/t/out", "/home") + Cwd("/", "/") +
               Reply("RMD /t", "550 Directory not empty") + Cwd("/", "/"),
     .outcome = "failed",
     .says = {"/t/out leads to /home, which is outside the tree or already visited; not entered"}},
    {.name = "REMOTE-DELTREE: hostile names",
     .statement = "REMOTE-DELTREE t",
     .script = Cwd("/t", "/t") + FakeList(kHostile) + Reply("DELE /t/ok.txt", "250 Deleted") + Cwd("/", "/") +
               Reply("RMD /t", "550 Directory not empty") + Cwd("/", "/"),
     .outcome = "failed",
     .says = {"unsafe remote name in /t skipped: \"../x.txt\"", "unsafe remote name in /t skipped: \"c\\x0dd.txt\"",
              "unsafe remote name in /t skipped: \"a/b\""}},
    {.name = "REMOTE-DELTREE: connection lost in the walk",
     .statement = "REMOTE-DELTREE t",
     .script = Cwd("/t", "/t") + FakeList(FakeEntry("x", 1) + FakeEntry("y", 1) + FakeDirEntry("a")) +
               CutAt("DELE /t/x"),
     .outcome = "failed",
     .says = {"Error during REMOTE-DELTREE: unable to delete /t/x: ", "stopped before /t was removed"}},
    {.name = "REMOTE-DELTREE: refused DELE",
     .statement = "REMOTE-DELTREE t",
     .script = Cwd("/t", "/t") + FakeList(FakeEntry("x", 1) + FakeEntry("y", 1)) +
               Reply("DELE /t/x", "550 Permission denied") + Reply("DELE /t/y", "250 Deleted") + Cwd("/", "/") +
               Reply("RMD /t", "550 Directory not empty") + Cwd("/", "/"),
     .outcome = "failed",
     .says = {"Error during REMOTE-DELTREE: unable to delete /t/x: ", "FAILED: 2 entries could not be deleted"}},
};

// Every entry below `root`, relative, folders with a trailing "/", sorted.
std::vector<std::string> Entries(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    out.push_back(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> ListedFiles(TCommandRunner& r) {
  std::vector<std::string> out;
  const int count = static_cast<int>(r.runner.Vars().Numbers().GetVariable("NUMREMOTETREEFILES"));
  for (int i = 1; i <= count; ++i) out.push_back(r.runner.Vars().GetVar("REMOTETREEFILES_" + std::to_string(i)));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(TreeWalkFault, BranchesSkippedLoopsCutAndHostileNamesLeftOut) {
  for (const TWalkCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TCommandRunner r;
    const fs::path in = r.dir.Path() / "in";
    fs::create_directories(in);
    r.runner.CurrentLocalDir = in.string();
    TFakeFtp server(kFakeLogin + c.script);
    ASSERT_TRUE(server.Started()) << server.Error();
    ASSERT_TRUE(ConnectFake(r, server, 10).Ok) << server.Log();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(r.Do(c.statement), c.outcome);
    // A lost connection ends the walk at once: no spinning, no waiting out every reply.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0);
    const std::string said = r.Output();
    for (const std::string& line : c.says) EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
    // Nothing beside the local folder but the home folder the runner keeps its caches in.
    EXPECT_EQ(Entries(in), c.local) << said;
    for (const auto& entry : fs::directory_iterator(r.dir.Path()))
      EXPECT_TRUE(entry.path() == in || entry.path().filename() == "home") << entry.path();
    if (c.statement.starts_with("REMOTE-TREELIST")) {
      EXPECT_EQ(ListedFiles(r), c.listed);
    }
    r.Ftp().FTP.Quit();
    ASSERT_TRUE(server.WaitDone());
    // A command the script does not expect (a CWD into a visited directory, a DELE of a
    // hostile name, anything after the cut) is a problem.
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

// Refused arguments send no DELE or RMD; a relative one works on its absolute path.
TEST(TreeWalkFault, DeleteTreeRefusesWhatHoldsTheCurrentDirectory) {
  TCommandRunner r;
  TFakeFtp server(kFakeLogin + Cwd("/home/anna", "/home/anna") + Cwd("/home/anna/t", "/home/anna/t") +
                  FakeList(FakeEntry("x", 1)) + Reply("DELE /home/anna/t/x", "250 Deleted") +
                  Cwd("/home/anna", "/home/anna") + Reply("RMD /home/anna/t", "250 Removed") +
                  Cwd("/home/anna", "/home/anna"));
  ASSERT_TRUE(server.Started()) << server.Error();
  ASSERT_TRUE(ConnectFake(r, server, 10).Ok) << server.Log();
  ASSERT_EQ(r.Do("REMOTE-CD /home/anna"), "ok") << r.Output();
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"REMOTE-DELTREE", "FAILED: Refusing to remove \"\""},
      {"REMOTE-DELTREE \"\"", "FAILED: Refusing to remove \"\""},
      {"REMOTE-DELTREE .", "FAILED: Refusing to remove \".\""},
      {"REMOTE-DELTREE ..", "FAILED: Refusing to remove \"..\""},
      {"REMOTE-DELTREE /", "FAILED: You can not remove the root folder !"},
      {"REMOTE-DELTREE ../..", "FAILED: You can not remove the root folder !"},
      {"REMOTE-DELTREE //", "FAILED: You can not remove the root folder !"},
      {"REMOTE-DELTREE /home", "FAILED: Refusing to remove /home: it holds the current directory /home/anna"},
      {"REMOTE-DELTREE ../anna/./", "FAILED: Refusing to remove /home/anna: it holds the current directory"},
      {"REMOTE-DELTREE t/..", "FAILED: Refusing to remove /home/anna: it holds the current directory"},
  };
  for (const auto& [statement, text] : refused) {
    const size_t before = r.Output().size();
    EXPECT_EQ(r.Do(statement), "failed") << statement;
    const std::string said = r.Output().substr(before);
    EXPECT_NE(said.find(text), std::string::npos) << statement << "\n" << said;
  }
  EXPECT_EQ(r.Do("REMOTE-DELTREE t"), "ok") << r.Output();
  r.Ftp().FTP.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
  std::vector<std::string> destructive;
  for (const std::string& command : server.Commands())
    if (command.starts_with("DELE") || command.starts_with("RMD")) destructive.push_back(command);
  EXPECT_EQ(destructive, (std::vector<std::string>{"DELE /home/anna/t/x", "RMD /home/anna/t"}));
}

}  // namespace
