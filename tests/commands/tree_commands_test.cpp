// The tree statements (GETTREE, SENDTREE and their NEW forms) against each real server: a
// three-level tree with empty folders, names with blanks, a symbolic link loop and a FIFO goes
// up and comes back byte for byte; the NEW forms copy exactly what the receiving side lacks;
// forced name cases reach the uploaded files only; a folder the server refuses costs its
// branch alone, with an error line and Success false.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "test_support/ftp_peer.h"
#include "test_support/temp_dir.h"
#include "tests/commands/command_runner.h"
#include "tests/commands/ftp_command_fixture.h"

using testing_support::TCommandRunner;
using testing_support::TFtpPeer;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

using TFiles = std::map<std::string, std::string>;  // relative path ("dir/" for a folder), bytes

// Every file and folder below `root` (folders end in "/"), with the files' bytes.
TFiles Tree(const fs::path& root) {
  TFiles tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink() || (!it->is_directory() && !it->is_regular_file())) continue;
    tree[rel + (it->is_directory() ? "/" : "")] = it->is_directory() ? "" : TTempDir::ReadFile(it->path().string());
  }
  return tree;
}

void MakeTree(const fs::path& root, const TFiles& files) {
  for (const auto& [rel, bytes] : files) {
    if (rel.back() == '/') {
      fs::create_directories(root / rel);
      continue;
    }
    fs::create_directories((root / rel).parent_path());
    std::ofstream((root / rel), std::ios::binary) << bytes;
  }
}

bool Says(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

const TFiles kSource = {
    {"a.txt", "alpha\n"},
    {"with blank/", ""},
    {"with blank/b c.txt", "bee\n"},
    {"with blank/deep/", ""},
    {"with blank/deep/x y.bin", std::string("\0\1\2\r\n", 5)},
    {"with blank/deep/empty third/", ""},
    {"with blank/empty leaf/", ""},
    {"empty dir/", ""},
};

class TreeCommandsPeer : public testing::TestWithParam<std::string> {
 protected:
  // Starts the server on data (made beforehand, so that it belongs to the server's user) and
  // logs the runner in.
  bool Connect() {
    server_.emplace(GetParam(), data.Str());
    if (!server_->Started()) {
      ADD_FAILURE() << server_->Error();
      return false;
    }
    const engine::TFtpOutcome login = testing_support::ConnectFtpPeer(r, *server_);
    EXPECT_TRUE(login.Ok) << r.Output();
    return login.Ok;
  }
  // The transcript written since the last call.
  std::string Said() {
    const std::string out = r.Output();
    const std::string said = out.substr(seen_);
    seen_ = out.size();
    return said;
  }

  TTempDir data;  // the server's folder
  TCommandRunner r;

 private:
  std::optional<TFtpPeer> server_;
  size_t seen_ = 0;
};

TEST_P(TreeCommandsPeer, RoundTripsATreeByteForByte) {
  const fs::path src = r.dir.Path() / "src";
  MakeTree(src, kSource);
  // Neither a link back to an ancestor nor a FIFO may stop or hang the walk.
  fs::create_directory_symlink("..", src / "with blank" / "loop");
  ASSERT_EQ(::mkfifo((src / "fifo").c_str(), 0600), 0);
  ASSERT_TRUE(Connect());

  EXPECT_EQ(r.Do("SENDTREE src/* \"up tree\""), "ok") << r.Output();
  EXPECT_EQ(Tree(data.Path() / "up tree"), kSource);
  EXPECT_EQ(r.Ftp().FTP.GetCurrentDirectory(), "/");
  const std::string sent = Said();
  EXPECT_TRUE(Says(sent, "is a link to a directory, not followed")) << sent;
  EXPECT_TRUE(Says(sent, "is not a regular file, skipped")) << sent;

  EXPECT_EQ(r.Do("GETTREE \"/up tree/*\" down"), "ok") << r.Output();
  EXPECT_EQ(Tree(r.dir.Path() / "down"), kSource);
  EXPECT_EQ(r.Ftp().FTP.GetCurrentDirectory(), "/");
  const std::string got = Said();
  EXPECT_TRUE(Says(got, ": Downloading /up tree/with blank/deep/x y.bin  " + r.dir.Str() + "/down/with blank/deep/x y.bin"))
      << got;
  EXPECT_FALSE(Says(got, "***")) << got;
}

// One file of the NEW forms: the sending side holds `source`, the receiving side `target`
// (under `targetPath` when it is set, nothing when it is nullopt).
struct TNewCase {
  const char* name;
  std::string path;
  std::string source;
  std::optional<std::string> target;
  bool copied;
  std::string targetPath{};
};

const std::vector<TNewCase> kNewCases = {
    {"same size, other bytes: kept", "same.txt", "new!\n", "old!\n", false},
    {"receiving copy longer: kept", "longer.txt", "ab", "abcdef", false},
    {"receiving copy one byte shorter: copied", "short.txt", "abcdef", "abcde", true},
    {"missing: copied", "sub dir/missing.txt", "m\n", std::nullopt, true},
    {"kept two levels down", "sub dir/deep/keep.bin", std::string("\0k", 2), std::string("\0k", 2), false},
    {"missing two levels down: copied", "sub dir/deep/fresh.bin", "fresh", std::nullopt, true},
    {"only a name of other case there: copied", "case.txt", "c\n", "C\n", true, "CASE.TXT"},
};

// Makes the sending side under `sending` and the receiving side under `receiving`.
void MakeNewCases(const fs::path& sending, const fs::path& receiving) {
  for (const TNewCase& c : kNewCases) {
    MakeTree(sending, {{c.path, c.source}});
    if (c.target) MakeTree(receiving, {{c.targetPath.empty() ? c.path : c.targetPath, *c.target}});
  }
}

// What the NEW form left on the receiving side and said, case by case: `copied` + path + `end`
// for a file it copied, `kept` + path for one it left (when the form names those).
void ExpectNewCases(const fs::path& receiving, const std::string& said, const std::string& copied,
                    const std::string& end, const std::string& kept) {
  for (const TNewCase& c : kNewCases) {
    SCOPED_TRACE(c.name);
    const fs::path file = receiving / c.path;
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(TTempDir::ReadFile(file.string()) == (c.copied ? c.source : *c.target));
    if (!c.targetPath.empty()) {
      EXPECT_EQ(TTempDir::ReadFile((receiving / c.targetPath).string()), *c.target);
    }
    EXPECT_EQ(Says(said, copied + c.path + end), c.copied) << said;
    if (!kept.empty()) {
      EXPECT_EQ(Says(said, kept + c.path + "\n"), !c.copied) << said;
    }
  }
}

TEST_P(TreeCommandsPeer, GetTreeNewFetchesWhatIsMissingOrShorter) {
  MakeNewCases(data.Path() / "src", r.dir.Path() / "dst");
  ASSERT_TRUE(Connect());
  EXPECT_EQ(r.Do("GETTREENEW /src/* dst"), "ok") << r.Output();
  ExpectNewCases(r.dir.Path() / "dst", Said(), ": Downloading /src/", "  " + r.dir.Str() + "/dst/", "");
  EXPECT_EQ(r.Ftp().FTP.GetCurrentDirectory(), "/");
}

TEST_P(TreeCommandsPeer, SendTreeNewSendsWhatIsMissingOrShorter) {
  MakeNewCases(r.dir.Path() / "src", data.Path() / "dst");
  ASSERT_TRUE(Connect());
  EXPECT_EQ(r.Do("SENDTREENEW src/* dst"), "ok") << r.Output();
  const std::string said = Said();
  ExpectNewCases(data.Path() / "dst", said, ": Uploading /dst/", "\n", ": File already existing: /dst/");
  // One listing for each of the three levels, not one for each file (MLSD where offered).
  size_t lists = 0;
  for (const char* listing : {"LIST\n", "SENT:       MLSD\n"})
    for (size_t at = said.find(listing); at != std::string::npos; at = said.find(listing, at + 1)) ++lists;
  EXPECT_EQ(lists, 3u) << said;
  EXPECT_EQ(r.Ftp().FTP.GetCurrentDirectory(), "/");
}

// Forced cases apply to the uploaded files' names, never to folders; SENDTREENEW looks the
// forced name up, so a second run finds every file there.
TEST_P(TreeCommandsPeer, ForcedCaseNamesTheUploadedFilesOnly) {
  MakeTree(r.dir.Path() / "src", {{"Top.TXT", "top\n"}, {"Mixed Dir/Sub/File One.Txt", "one\n"}});
  ASSERT_TRUE(Connect());
  struct TForced {
    const char* on;
    const char* off;
    TFiles remote;
  };
  const std::vector<TForced> cases = {
      {"FORCEUPPERON", "FORCEUPPEROFF",
       {{"TOP.TXT", "top\n"}, {"Mixed Dir/", ""}, {"Mixed Dir/Sub/", ""}, {"Mixed Dir/Sub/FILE ONE.TXT", "one\n"}}},
      {"FORCELOWERON", "FORCELOWEROFF",
       {{"top.txt", "top\n"}, {"Mixed Dir/", ""}, {"Mixed Dir/Sub/", ""}, {"Mixed Dir/Sub/file one.txt", "one\n"}}},
  };
  for (const TForced& c : cases) {
    SCOPED_TRACE(c.on);
    const std::string target = std::string("forced ") + c.on;
    testing_support::RunSteps(r, {{c.on, "ok"}, {"SENDTREE src/* \"" + target + "\"", "ok"}});
    EXPECT_EQ(Tree(data.Path() / target), c.remote);
    Said();
    EXPECT_EQ(r.Do("SENDTREENEW src/* \"" + target + "\""), "ok");
    const std::string again = Said();
    EXPECT_FALSE(Says(again, ": Uploading ")) << again;
    for (const auto& [rel, bytes] : c.remote) {
      if (rel.back() == '/') continue;
      EXPECT_TRUE(Says(again, ": File already existing: /" + target + "/" + rel + "\n")) << again;
    }
    EXPECT_EQ(r.Do(c.off), "ok");
  }
}

// A folder the server's user may not enter (mode 000 on the served disk) costs its own branch:
// an error line, Success false, nothing of it uploaded into its parent, the rest copied.
// pyftpdlib serves as root, which no mode keeps out.
TEST_P(TreeCommandsPeer, ARefusedFolderSkipsItsBranchOnly) {
  if (GetParam() == "pyftpdlib") GTEST_SKIP() << "pyftpdlib serves as root: a folder's mode keeps nobody out";
  const TFiles rest = {{"top.txt", "top\n"}, {"ok/", ""}, {"ok/a.txt", "a\n"}, {"ok/inner/", ""}, {"ok/inner/i.txt", "i\n"}};
  MakeTree(data.Path() / "src", rest);
  MakeTree(data.Path() / "src", {{"locked/b.txt", "b\n"}});
  MakeTree(data.Path() / "dst", {{"locked/", ""}});
  MakeTree(r.dir.Path() / "up", rest);
  MakeTree(r.dir.Path() / "up", {{"locked/b.txt", "b\n"}});
  ASSERT_TRUE(Connect());
  // After the start, which hands the folder to the server's user.
  for (const char* locked : {"src/locked", "dst/locked"}) fs::permissions(data.Path() / locked, fs::perms::none);

  struct TRefused {
    std::string statement;
    fs::path copy;
    std::string line;
  };
  const std::vector<TRefused> cases = {
      {"GETTREE /src/* down", r.dir.Path() / "down", "Unable to enter remote directory /src/locked, skipped"},
      {"GETTREENEW /src/* \"down new\"", r.dir.Path() / "down new", "Unable to enter remote directory /src/locked, skipped"},
      {"SENDTREE up/* dst", data.Path() / "dst", "Unable to enter remote directory /dst/locked, skipped"},
      {"SENDTREENEW up/* dst", data.Path() / "dst", "Unable to enter remote directory /dst/locked, skipped"},
  };
  for (const TRefused& c : cases) {
    SCOPED_TRACE(c.statement);
    // GETTREENEW leaves Success to its downloads, which all went well.
    EXPECT_EQ(r.Do(c.statement), c.statement.starts_with("GETTREENEW") ? "ok" : "failed");
    const std::string said = Said();
    EXPECT_TRUE(Says(said, c.line)) << said;
    TFiles copy = Tree(c.copy);  // the test runs as root: the locked folder reads as empty
    copy.erase("locked/");
    EXPECT_EQ(copy, rest) << "nothing of the locked branch lands in its parent";
    EXPECT_EQ(r.Ftp().FTP.GetCurrentDirectory(), "/");
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, TreeCommandsPeer, testing::ValuesIn(TFtpPeer::Names()),
                         testing_support::PeerTestName());

TEST(TreeCommands, NeedTheConnection) {
  TCommandRunner r;
  for (const char* statement : {"GETTREE *.*", "SENDTREE *.* x", "GETTREENEW *.*", "SENDTREENEW *.* x"}) {
    EXPECT_EQ(r.Do(statement), "failed") << statement;
  }
  EXPECT_NE(r.Output().find("Not connected to a server!"), std::string::npos);
}

}  // namespace
