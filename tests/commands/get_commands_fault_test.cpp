// The download statements against the scripted fake server, for what no real server does on
// demand: a hostile listing (names that would land outside the local folder are skipped with a
// line, nothing is written outside), a transfer cut over an existing local file (the old
// content stays), a short download or a refused DELE in MOVETOLOCAL (the remote file is never
// deleted unconfirmed; a failed delete is reported; in ASCII mode the sizes may differ). Without a connection nothing happens.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "command_runner.h"
#include "fake_ftp_fixture.h"

// GCC 12 warns about members a designated initializer leaves to their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using testing_support::ConnectFake;
using testing_support::FakeEntry;
using testing_support::FakeList;
using testing_support::FakeRetr;
using testing_support::kFakeLogin;
using testing_support::TCommandRunner;
using testing_support::TFakeFtp;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

const std::string kWhole = "data bytes 5000\ndata close\n< 226 Done\n";
const std::string kOld = "old content of the target";

struct TFaultCase {
  std::string name;
  std::string statement;
  std::string script;  // after the login
  std::string outcome;
  std::vector<std::string> lines;  // the transcript holds each
  // Local files (below the local folder "in") before and after: bytes, nullopt for none.
  std::vector<std::pair<std::string, std::string>> before{};
  std::vector<std::pair<std::string, std::optional<std::string>>> after{};
  bool ascii = false;
};

const std::vector<TFaultCase> kCases = {
    {.name = "hostile listing: unsafe names skipped with a line",
     .statement = "GET *.txt",
     .script = FakeList(FakeEntry("../x.txt", 5) + FakeEntry("/etc/x.txt", 5) + FakeEntry("a\\\\b.txt", 5) +
                        FakeEntry("ok.txt", 5)) +
               FakeRetr("ok.txt", 5, "data send hello\ndata close\n< 226 Done\n"),
     .outcome = "failed",
     .lines = {"Error during GET: \"../x.txt\" is not a safe local file name, skipped",
               "Error during GET: \"/etc/x.txt\" is not a safe local file name, skipped",
               "Error during GET: \"a\\b.txt\" is not a safe local file name, skipped"},
     .after = {{"ok.txt", "hello"}, {"../x.txt", std::nullopt}, {"x.txt", std::nullopt}}},
    {.name = "transfer cut over an existing file: old content kept",
     .statement = "GET a.bin",
     .script = FakeList(FakeEntry("a.bin", 5000)) +
               FakeRetr("a.bin", 5000, "data bytes 2000\ndata close\n< 426 Connection closed; transfer aborted\n"),
     .outcome = "failed",
     .lines = {"Error during GET: a.bin: "},
     .before = {{"a.bin", kOld}},
     .after = {{"a.bin", kOld}}},
    {.name = "move of a short download: no DELE",
     .statement = "MOVETOLOCAL a.bin",
     .script = FakeList(FakeEntry("a.bin", 5000)) +
               FakeRetr("a.bin", 5000, "data bytes 3000\ndata close\n< 226 Done\n"),
     .outcome = "failed",
     // The engine finds the download short of the size in its 150 reply.
     .lines = {"Error during GET: a.bin: Transfer incomplete: received 3000 of 5000 bytes"},
     .after = {{"a.bin", std::nullopt}}},
    {.name = "move whose DELE is refused: reported",
     .statement = "MOVETOLOCAL a.bin",
     .script = FakeList(FakeEntry("a.bin", 5000)) + FakeRetr("a.bin", 5000, kWhole) +
               "> DELE a.bin\n< 550 Permission denied\n",
     .outcome = "failed",
     .lines = {"Error during GET: Unable to delete a.bin on the server: "},
     .after = {{"a.bin", TFakeFtp::PatternBytes(5000)}}},
    {.name = "wildcard move: the failed file stays, the other moves",
     .statement = "MOVETOLOCAL *.bin",
     .script = FakeList(FakeEntry("a.bin", 5000) + FakeEntry("b.bin", 5000)) +
               "> PASV\npasv\n> RETR a.bin\n< 550 No access\n" + FakeRetr("b.bin", 5000, kWhole) +
               "> DELE b.bin\n< 250 Deleted\n",
     .outcome = "failed",
     .lines = {"Error during GET: a.bin: "},
     .after = {{"a.bin", std::nullopt}, {"b.bin", TFakeFtp::PatternBytes(5000)}}},
    {.name = "ASCII move: line ends change the size, the move goes on",
     .statement = "MOVETOLOCAL t.txt",
     .script = FakeList(FakeEntry("t.txt", 5)) + FakeRetr("t.txt", 5, "data send abc\ndata close\n< 226 Done\n") +
               "> DELE t.txt\n< 250 Deleted\n",
     .outcome = "ok",
     .after = {{"t.txt", "abc"}},
     .ascii = true},
};

}  // namespace

TEST(GetCommandsFault, FailuresAreNamedAndNothingUnconfirmedIsDeleted) {
  const bool etcHadIt = fs::exists("/etc/x.txt");
  for (const TFaultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TCommandRunner r;
    const fs::path in = r.dir.Path() / "in";
    fs::create_directories(in);
    r.runner.CurrentLocalDir = in.string();
    for (const auto& [name, bytes] : c.before) r.dir.WriteFile("in/" + name, bytes);

    TFakeFtp server(kFakeLogin + c.script);
    ASSERT_TRUE(server.Started()) << server.Error();
    engine::TZrNMFTP& ftp = r.Ftp().FTP;
    r.Ftp().TransferBinary = !c.ascii;
    const engine::TFtpOutcome connected = ConnectFake(r, server, 10);
    ASSERT_TRUE(connected.Ok) << connected.Text << server.Log();

    EXPECT_EQ(r.Do(c.statement), c.outcome);
    const std::string said = r.Output();
    for (const std::string& line : c.lines) EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
    for (const auto& [name, bytes] : c.after) {
      const fs::path path = in / name;
      if (!bytes) {
        EXPECT_FALSE(fs::exists(path)) << path;
      } else {
        EXPECT_TRUE(fs::exists(path) && TTempDir::ReadFile(path.string()) == *bytes) << path;
      }
    }
    // Nothing but the expected files: no temporary file left beside them.
    for (const auto& entry : fs::recursive_directory_iterator(r.dir.Path()))
      EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    ftp.Quit();
    ASSERT_TRUE(server.WaitDone());
    // An unexpected command (a RETR of an unsafe name, an unconfirmed DELE) is a problem.
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
  if (!etcHadIt) {
    EXPECT_FALSE(fs::exists("/etc/x.txt"));
  }
}

TEST(GetCommandsFault, WithoutConnectionNothingHappens) {
  TCommandRunner r;
  for (const std::string statement : {"GET a.txt", "MOVETOLOCAL *.txt", "APPEND-GET a.txt", "RESUME-GET a.txt"}) {
    const size_t before = r.Output().size();
    EXPECT_EQ(r.Do(statement), "failed") << statement;
    const std::string said = r.Output().substr(before);
    EXPECT_NE(said.find("---> Error: Not connected to a server!"), std::string::npos) << said;
    // Only RESUME-GET tells what it was about to retrieve.
    EXPECT_EQ(said.find(": Retrieving ") != std::string::npos, statement.rfind("RESUME-GET", 0) == 0) << said;
  }
  EXPECT_FALSE(fs::exists(r.dir.Path() / "a.txt"));
}

// A download that stops moving is cancelled by the transfer time-out (TRANSTIMEOUT), long
// before the engine's own reply deadline: the statement fails with a line saying why, and no
// file is left.
TEST(GetCommandsFault, StalledDownloadIsCancelledByTheTransferTimeOut) {
  TCommandRunner r;
  TFakeFtp server(kFakeLogin + FakeList(FakeEntry("a.bin", 50000)) +
                  FakeRetr("a.bin", 50000, "data bytes 2000\n> ABOR\n< 426 Transfer aborted\n< 226 Abort done\n"));
  ASSERT_TRUE(server.Started()) << server.Error();
  ASSERT_TRUE(ConnectFake(r, server, 60).Ok) << server.Log();
  EXPECT_EQ(r.Do("TRANSTIMEOUT 2"), "ok");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(r.Do("GET a.bin"), "failed");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 1.9);
  EXPECT_LT(seconds, 30.0);  // far below the 60 s reply deadline
  const std::string said = r.Output();
  EXPECT_NE(said.find("---> Transfer cancelled: no progress for 2 seconds"), std::string::npos) << said;
  EXPECT_NE(said.find("Error during GET: a.bin"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(r.dir.Path() / "a.bin"));
}
