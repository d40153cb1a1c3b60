// REMOTE-TREELIST and LOCAL-TREELIST: a three-level tree with an empty folder and names with
// blanks, listed against each real server and locally and compared with the files there;
// numbering restarts per command; a local symbolic link that leads back up is not followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "ftp_command_fixture.h"
#include "test_support/ftp_peer.h"

using testing_support::TCommandRunner;
using testing_support::TFtpPeer;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {


// The numbered text variables prefix_1..prefix_count, sorted.
std::vector<std::string> Listed(TCommandRunner& r, const std::string& prefix, double count) {
  // Reads prefix_1 up to prefix_count, the count truncated from the runner's number; sorting makes
  // the comparison independent of the order the walk visits entries.
  std::vector<std::string> out;
  for (int i = 1; i <= static_cast<int>(count); ++i) out.push_back(r.runner.Vars().GetVar(prefix + std::to_string(i)));
  std::sort(out.begin(), out.end());
  return out;
}

// Builds three levels under root: "a dir/mid file.txt" tests blanks in names, and "skip.log" is
// there so the *.txt mask must leave it out.
void MakeTree(TTempDir& dir, const std::string& root) {
  dir.WriteFile(root + "/top.txt", "t");
  dir.WriteFile(root + "/a dir/mid file.txt", "mm");
  dir.WriteFile(root + "/a dir/skip.log", "s");
  dir.WriteFile(root + "/a dir/deep/low.txt", "lll");
  // No file is written into "empty", so it is made directly; the folder lists must still name it.
  fs::create_directories(dir.Path() / root / "empty");
}

TEST(LocalTreeList, ListsTheTreeAndDoesNotFollowLinksBack) {
  TCommandRunner r;
  MakeTree(r.dir, "tree");
  const std::string root = r.dir.Str() + "/tree";
  // The link inside deep points back at the tree's root, so following it would loop; the expected
  // lists hold no path through it.
  fs::create_directory_symlink(root, root + "/a dir/deep/loop");
  // Running the same statement twice must give three entries each time, not six, so the numbered
  // variables start again at 1.
  for (int round = 0; round < 2; ++round) {  // numbering restarts
    ASSERT_EQ(r.Do("LOCAL-TREELIST " + root + "/*.txt"), "ok") << r.Output();
    EXPECT_EQ(Listed(r, "LOCALTREEFILES_", r.Number("NUMLOCALTREEFILES")),
              (std::vector<std::string>{root + "/a dir/deep/low.txt", root + "/a dir/mid file.txt", root + "/top.txt"}));
    EXPECT_EQ(Listed(r, "LOCALTREEDIRS_", r.Number("NUMLOCALTREEDIRS")),
              (std::vector<std::string>{root + "/a dir", root + "/a dir/deep", root + "/empty"}));
  }
  EXPECT_NE(r.Output().find("is a link to a folder, not followed"), std::string::npos);
}

class TreeListPeer : public testing::TestWithParam<std::string> {};

TEST_P(TreeListPeer, ListsTheServedTree) {
  TTempDir dir;
  MakeTree(dir, "data/pub");
  TFtpPeer server(GetParam(), (dir.Path() / "data").string());
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  ASSERT_TRUE(testing_support::ConnectFtpPeer(r, server).Ok) << r.Output();
  engine::TZrNMFTP& ftp = r.Ftp().FTP;
  const std::string home = ftp.GetCurrentDirectory();
  // Home is "/" on some servers and a user folder on others; the empty prefix avoids "//pub".
  const std::string pub = (home == "/" ? "" : home) + "/pub";

  // A relative and an absolute mask must list the same absolute paths.
  for (const std::string& arg : {std::string("pub/*.txt"), pub + "/*.txt"}) {
    SCOPED_TRACE(arg);
    ASSERT_EQ(r.Do("REMOTE-TREELIST " + arg), "ok") << r.Output();
    EXPECT_EQ(Listed(r, "REMOTETREEFILES_", r.Number("NUMREMOTETREEFILES")),
              (std::vector<std::string>{pub + "/a dir/deep/low.txt", pub + "/a dir/mid file.txt", pub + "/top.txt"}));
    EXPECT_EQ(Listed(r, "REMOTETREEDIRS_", r.Number("NUMREMOTETREEDIRS")),
              (std::vector<std::string>{pub + "/a dir", pub + "/a dir/deep", pub + "/empty"}));
    // The walk must leave the server in the folder it started from.
    EXPECT_EQ(ftp.GetCurrentDirectory(), home);
  }
  // A start folder that does not exist fails the statement and leaves the file count at 0.
  EXPECT_EQ(r.Do("REMOTE-TREELIST /nowhere/*.*"), "failed");
  EXPECT_EQ(r.Number("NUMREMOTETREEFILES"), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, TreeListPeer, testing::Values("vsftpd", "pyftpdlib"),
                         testing_support::PeerTestName());

}  // namespace
