// The conditional and numbered transfers against the scripted fake server, for what no real
// server refuses on demand: a listing refused (LIST answered 550). Every command that decides
// from the listing fails, sends no file and writes none: a numbered name is never guessed
// (".1" could overwrite a copy), an upload is never decided without the server's times.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "command_runner.h"
#include "fake_ftp_fixture.h"
#include "test_support/fake_ftp.h"

using testing_support::TCommandRunner;
using testing_support::TFakeFtp;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

const std::string kLogin = testing_support::kFakeLogin + "allow CWD * => 250 Directory changed\n";
const std::string kRefusedList = "> PASV\npasv\n> LIST\n< 550 Permission denied\n";

std::map<std::string, std::string> LocalFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && fs::relative(entry.path(), dir).string().rfind("home/", 0) != 0)
      files[fs::relative(entry.path(), dir).string()] = TTempDir::ReadFile(entry.path().string());
  return files;
}

TEST(ConditionalFaults, RefusedListingFailsAndWritesNothing) {
  struct TCase {
    std::string statement;
    std::string line;  // the transcript holds it
  };
  const std::vector<TCase> cases = {
      {"INCREMENTAL-GET *.txt", "Error during INCREMENTAL-GET: Unable to list the remote directory, nothing retrieved"},
      {"INCREMENTAL-GET /in/*.txt in", "Error during INCREMENTAL-GET: Unable to list the remote directory"},
      {"INCREMENTAL-SEND a.txt log", "Unable to list the remote directory for a numbered name"},
      {"INCREMENTAL-SEND *.txt /in", "Unable to list the remote directory for a numbered name"},
      {"SENDIFNEWER *.txt", "Error: Unable to list the remote directory, nothing sent"},
      {"SENDIFOLDER *.txt /in/", "Error: Unable to list the remote directory, nothing sent"},
      {"SENDIFNEW *.txt /in", "Error: Unable to list the remote directory, nothing sent"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.statement);
    TCommandRunner r;
    r.dir.WriteFile("a.txt", "local a");
    r.dir.WriteFile("in/a.txt.1", "numbered copy");
    const auto before = LocalFiles(r.dir.Path());
    TFakeFtp server(kLogin + kRefusedList);
    ASSERT_TRUE(server.Started()) << server.Error();
    ASSERT_TRUE(testing_support::ConnectFake(r, server, 10).Ok) << server.Log();

    EXPECT_EQ(r.Do(c.statement), "failed");
    EXPECT_NE(r.Output().find(c.line), std::string::npos) << r.Output();
    EXPECT_EQ(LocalFiles(r.dir.Path()), before);
    r.Ftp().FTP.Quit();
    ASSERT_TRUE(server.WaitDone());
    // A STOR or RETR after the refused LIST is a command the script does not expect.
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
    for (const std::string& command : server.Commands())
      EXPECT_TRUE(command.rfind("STOR", 0) != 0 && command.rfind("RETR", 0) != 0) << command;
  }
}

}  // namespace
