// GET, MOVETOLOCAL, RESUME-GET and APPEND-GET against each real server of the test bench
// (vsftpd, proftpd, pure-ftpd, pyftpdlib), in passive and active mode: single files with and
// without a local name, names with blanks, remote and local paths with folders, wildcards
// (directories are no files, a mask matching nothing is no failure), a missing remote file
// (no local file left), resume from a partial file, append, and MOVETOLOCAL deleting the
// remote file only after a confirmed download. Every step leaves the remote directory as it
// found it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "command_runner.h"
#include "ftp_command_fixture.h"
#include "engine/ftp_paths.h"
#include "test_support/fake_ftp.h"
#include "test_support/ftp_peer.h"

using testing_support::TCommandRunner;
using testing_support::TFtpPeer;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

const std::string kBig = testing_support::TFakeFtp::PatternBytes(3 * 1024 * 1024 + 11);

// The remote folder every server serves.
struct TRemote {
  std::string name, bytes;
};
const std::vector<TRemote> kRemote = {
    {"a.txt", "alpha\n"},      {"with blank.txt", "blank name\n"}, {"README", "read me\n"},
    {"notes.log", "log\n"},    {"sub/inner.txt", "inner\n"},       {"big.bin", kBig},
    {"move-p.txt", "move p\n"}, {"move-a.txt", "move a\n"},         {"keep-p.txt", "keep\n"},
    {"keep-a.txt", "keep\n"},
};

std::string RemoteBytes(const std::string& name) {
  for (const TRemote& f : kRemote)
    if (f.name == name) return f.bytes;
  return "?";
}

struct TStepCase {
  std::string name;
  // {m} stands for the mode's tag, "p" or "a"; {l} for the local folder (a local name with
  // "/" is taken as it is, one without lands in the local folder).
  std::string statement;
  std::string outcome;
  // Local files afterwards (relative to the local folder): their bytes, nullopt for none.
  std::vector<std::pair<std::string, std::optional<std::string>>> local;
  std::vector<std::string> lines;        // the step's transcript holds each of them
  std::vector<std::string> remoteGone{};  // remote files deleted by the step
  std::vector<std::string> remoteKept{};  // ... and left in place
};

std::string Fill(std::string text, const std::string& tag, const std::string& local = "") {
  for (size_t at; (at = text.find("{m}")) != std::string::npos;) text.replace(at, 3, tag);
  for (size_t at; (at = text.find("{l}")) != std::string::npos;) text.replace(at, 3, local);
  return text;
}

const std::vector<TStepCase> kSteps = {
    {"single file, its own name", "GET a.txt", "ok", {{"a.txt", "alpha\n"}}, {": Retrieving a.txt to "}},
    // A refused CWD leaves the engine unsure of its directory: later steps must still return.
    {"wildcard in a missing folder", "GET /nodir/*.txt", "failed", {},
     {"Unable to change the remote directory to /nodir"}},
    {"single file into a folder", "GET a.txt {l}/into/copy.txt", "ok", {{"into/copy.txt", "alpha\n"}}, {}},
    {"name with blanks", "GET \"with blank.txt\"", "ok", {{"with blank.txt", "blank name\n"}}, {}},
    {"remote path with a folder", "GET /sub/inner.txt", "ok", {{"inner.txt", "inner\n"}}, {}},
    {"wildcard: files only, no folder", "GET *.txt {l}/wild/", "ok",
     {{"wild/a.txt", "alpha\n"}, {"wild/with blank.txt", "blank name\n"}, {"wild/folder.txt", std::nullopt}},
     {}},
    {"mask list, readme matches README", "GET *.log;readme {l}/into", "ok",
     {{"into/notes.log", "log\n"}, {"into/README", "read me\n"}, {"into/a.txt", std::nullopt}}, {}},
    {"wildcard in a remote folder", "GET /sub/*.txt {l}/fromsub", "ok", {{"fromsub/inner.txt", "inner\n"}}, {}},
    {"wildcard matching nothing", "GET *.none", "ok", {}, {"No remote file matches *.none"}},
    {"resume a partial file", "RESUME-GET big.bin", "ok", {{"big.bin", kBig}},
     {"Retrieve resuming at 1000000"}},
    {"resume a complete file", "RESUME-GET big.bin", "ok", {{"big.bin", kBig}}, {"Nothing to do"}},
    {"resume without a local file", "RESUME-GET a.txt fresh.txt", "ok", {{"fresh.txt", "alpha\n"}},
     {"Retrieve resuming at -1"}},
    {"append to a local file", "APPEND-GET a.txt log.txt", "ok", {{"log.txt", "head\nalpha\n"}}, {}},
    {"move: remote deleted after the download", "MOVETOLOCAL move-{m}.txt", "ok",
     {{"move-{m}.txt", "move {m}\n"}}, {}, {"move-{m}.txt"}},
    {"move whose download fails: nothing deleted", "MOVETOLOCAL keep-{m}.txt {l}/nodir/keep.txt", "failed",
     {{"nodir/keep.txt", std::nullopt}}, {"Error during GET: keep-{m}.txt"}, {}, {"keep-{m}.txt"}},
    // Last: proftpd may reset the unused passive data connection of a refused RETR before
    // its 550 arrives, and the session then ends.
    {"missing remote file", "GET missing.txt", "failed", {{"missing.txt", std::nullopt}},
     {"---> Error during GET: missing.txt: "}},
};

// Where the server is, asked of the server.
std::string ServerDir(engine::TZrNMFTP& ftp) {
  if (!ftp.Quote("PWD")) return "PWD failed: " + ftp.LastLineRecv;
  return engine::QuotedDirectory(ftp.LastLineRecv);
}

class GetCommandsPeer : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(GetCommandsPeer, DownloadsAsTheStatementsSay) {
  TTempDir dir;
  const fs::path data = dir.Path() / "data";
  for (const TRemote& f : kRemote) dir.WriteFile("data/" + f.name, f.bytes);
  fs::create_directories(data / "folder.txt");  // a directory the mask *.txt must pass over
  TFtpPeer server(GetParam(), data.string());
  ASSERT_TRUE(server.Started()) << server.Error();

  for (const bool passive : {true, false}) {
    const std::string tag = passive ? "p" : "a";
    SCOPED_TRACE(passive ? "passive" : "active");
    TCommandRunner r;
    for (const char* folder : {"into", "wild", "fromsub"}) fs::create_directories(r.dir.Path() / folder);
    r.dir.WriteFile("big.bin", kBig.substr(0, 1000000));
    r.dir.WriteFile("log.txt", "head\n");

    engine::TZrNMFTP& ftp = r.Ftp().FTP;
    const engine::TFtpOutcome connected = testing_support::ConnectFtpPeer(r, server, passive);
    ASSERT_TRUE(connected.Ok) << connected.Text << r.Output();
    const std::string home = ServerDir(ftp);

    for (const TStepCase& c : kSteps) {
      SCOPED_TRACE(c.name);
      const size_t before = r.Output().size();
      EXPECT_EQ(r.Do(Fill(c.statement, tag, r.dir.Str())), c.outcome);
      const std::string said = r.Output().substr(before);
      for (const std::string& line : c.lines) EXPECT_NE(said.find(Fill(line, tag)), std::string::npos) << said;
      for (const auto& [name, bytes] : c.local) {
        const fs::path path = r.dir.Path() / Fill(name, tag);
        if (!bytes) {
          EXPECT_FALSE(fs::exists(path)) << path;
        } else {
          EXPECT_TRUE(fs::exists(path) && TTempDir::ReadFile(path.string()) == Fill(*bytes, tag)) << path << said;
        }
      }
      for (const std::string& name : c.remoteGone) EXPECT_FALSE(fs::exists(data / Fill(name, tag))) << name;
      for (const std::string& name : c.remoteKept)
        EXPECT_EQ(TTempDir::ReadFile((data / Fill(name, tag)).string()), RemoteBytes(Fill(name, tag)));
      if (ftp.Connected()) {
        EXPECT_EQ(ServerDir(ftp), home) << said;
      }
      EXPECT_FALSE(r.Ftp().TransferTimeoutArmed());
      EXPECT_FALSE(r.Ftp().AnswerResume || r.Ftp().AnswerAppend || r.Ftp().ResumeOffset != 0);
    }
    // Nothing but the downloads: no temporary file left in the local folder.
    for (const auto& entry : fs::recursive_directory_iterator(r.dir.Path()))
      EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    ftp.Quit();
  }
  EXPECT_EQ(TTempDir::ReadFile((data / "a.txt").string()), "alpha\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, GetCommandsPeer, testing::ValuesIn(TFtpPeer::Names()),
                         testing_support::PeerTestName());

