// The tree statements (GETTREE, SENDTREE and their NEW forms) against the real servers: a
// tree with empty folders, names with blanks, a symbolic link loop and a FIFO goes up and
// comes back byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "test_support/ftp_peer.h"
#include "test_support/temp_dir.h"
#include "tests/commands/command_runner.h"
#include "tests/commands/ftp_command_fixture.h"

using testing_support::TCommandRunner;
using testing_support::TFtpPeer;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

// Every file and folder below `root` (folders end in "/"), with the files' bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink() || (!it->is_directory() && !it->is_regular_file())) continue;
    tree[rel + (it->is_directory() ? "/" : "")] = it->is_directory() ? "" : TTempDir::ReadFile(it->path().string());
  }
  return tree;
}

const std::map<std::string, std::string> kSource = {
    {"a.txt", "alpha\n"},
    {"with blank/", ""},
    {"with blank/b c.txt", "bee\n"},
    {"with blank/deep/", ""},
    {"with blank/deep/x y.bin", std::string("\0\1\2\r\n", 5)},
    {"with blank/empty leaf/", ""},
    {"empty dir/", ""},
};

class TreeCommandsPeer : public testing::TestWithParam<std::string> {};

TEST_P(TreeCommandsPeer, RoundTripsATreeByteForByte) {
  TTempDir data;
  TFtpPeer server(GetParam(), data.Str());
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  const fs::path src = fs::path(r.dir.Str()) / "src";
  for (const auto& [rel, bytes] : kSource) {
    if (rel.back() == '/') {
      fs::create_directories(src / rel);
    } else {
      fs::create_directories((src / rel).parent_path());
      r.dir.WriteFile("src/" + rel, bytes);
    }
  }
  // Neither a link back to an ancestor nor a FIFO may stop or hang the walk.
  fs::create_directory_symlink("..", src / "with blank" / "loop");
  ASSERT_EQ(::mkfifo((src / "fifo").c_str(), 0600), 0);
  ASSERT_TRUE(testing_support::ConnectFtpPeer(r, server).Ok);

  EXPECT_EQ(r.Do("SENDTREE src/* \"up tree\""), "ok") << r.Output();
  EXPECT_EQ(Tree(fs::path(data.Str()) / "up tree"), kSource);
  EXPECT_EQ(r.Ftp().FTP.GetCurrentDirectory(), "/");

  EXPECT_EQ(r.Do("GETTREE \"/up tree/*\" down"), "ok") << r.Output();
  EXPECT_EQ(Tree(fs::path(r.dir.Str()) / "down"), kSource);
  EXPECT_EQ(r.Ftp().FTP.GetCurrentDirectory(), "/");
  const std::string out = r.Output();
  EXPECT_NE(out.find("is a link to a directory, not followed"), std::string::npos);
  EXPECT_NE(out.find("is not a regular file, skipped"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Servers, TreeCommandsPeer, testing::Values("vsftpd"),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(TreeCommands, NeedTheConnection) {
  TCommandRunner r;
  for (const char* statement : {"GETTREE *.*", "SENDTREE *.* x", "GETTREENEW *.*", "SENDTREENEW *.* x"}) {
    EXPECT_EQ(r.Do(statement), "failed") << statement;
  }
  EXPECT_NE(r.Output().find("Not connected to a server!"), std::string::npos);
}

}  // namespace
