// The upload statements (SEND, MOVETOSERVER, RESUME-SEND, APPEND-SEND) against each real
// server of the test bench, and the transfer mode and case switches. Each case checks what
// reached the server byte for byte, what stayed or went locally, Success and the transcript.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/fake_ftp.h"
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

// 3 × 1024 × 1024 + 5 = 3145733 bytes, so the 1000000-byte partial copy leaves 2145733 bytes to
// resume.
const std::string kBig = testing_support::TFakeFtp::PatternBytes(3 * 1024 * 1024 + 5);
// Kept as text so it fits straight into the expected "resuming at" and REST lines; stoul and stoll
// turn it into the byte count.
const std::string kPartialSize = "1000000";

struct TFileText {
  std::string path;  // below the server's folder or the runner's local folder
  std::string bytes;
};

struct TSendCase {
  const char* name;
  std::vector<TStep> steps;
  // Each file's content is compared byte for byte.
  std::vector<TFileText> remote{};           // on the server afterwards
  std::vector<std::string> remoteAbsent{};
  std::vector<std::string> localPresent{};  // left in the local folder
  std::vector<std::string> localAbsent{};
  // Searched for in everything the case's steps wrote, not only the last step.
  std::vector<std::string> says{};  // transcript text the last step wrote
  // Each text must be absent from what the case's steps wrote.
  std::vector<std::string> saysNot{};
};

// Every local file a case uploads: made before each case, so that moves start from scratch.
const std::vector<TFileText> kLocal = {
    {"a.txt", "alpha\n"},
    {"with blank.txt", "blank\n"},
    {"REPORT.TXT", "report\n"},
    {"big.bin", kBig},
    {"tail.txt", "tail\n"},
    {"move.txt", "move\n"},
    {"wild/x.txt", "x\n"},
    {"wild/y.log", "y\n"},
    {"wild/Z.TXT", "z\n"},
    {"wild/skip.dat", "skip\n"},
    {"wild/.hidden.txt", "hidden\n"},
    {"wild/folder.txt/inner.txt", "inner\n"},
};

// Takes the runner's local folder, because the expected lines quote absolute local paths.
std::vector<TSendCase> SendCases(const std::string& local) {
  // Ends in a slash so each mask is written as wild plus the mask. In it, .hidden.txt and the
  // folder folder.txt match *.txt yet must not be sent, and skip.dat matches no mask.
  const std::string wild = local + "/wild/";
  // The cases run in this order on one server folder. RESUME-SEND finds partial.bin at 1000000
  // bytes and sub/complete.bin whole, and APPEND-SEND finds log.txt holding "head". FORCELOWERON
  // sends into the existing Sub2, which keeps its case while the file name is lowered. A mask list
  // is split at ';' and sent in byte order, Z.TXT before x.txt, and *.txt matches Z.TXT regardless
  // of case. The ASCII case switches back to BINARY at its end.
  return {
      {.name = "single file under its own name",
       .steps = {{"SEND a.txt", "ok"}},
       .remote = {{"a.txt", "alpha\n"}},
       .says = {": Sending " + local + "/a.txt to a.txt", "BINARY mode transfer"}},
      {.name = "single file under another name",
       .steps = {{"SEND a.txt b.txt", "ok"}},
       .remote = {{"b.txt", "alpha\n"}}},
      {.name = "remote path with a directory",
       .steps = {{"SEND a.txt sub/c.txt", "ok"}},
       .remote = {{"sub/c.txt", "alpha\n"}}},
      {.name = "names with blanks",
       .steps = {{"SEND \"with blank.txt\" \"sub/other blank.txt\"", "ok"}},
       .remote = {{"sub/other blank.txt", "blank\n"}}},
      {.name = "forced lower case applies to the remote name only",
       .steps = {{"FORCELOWERON", "ok"}, {"SEND REPORT.TXT Sub2/REPORT.TXT", "ok"}, {"FORCELOWEROFF", "ok"}},
       .remote = {{"Sub2/report.txt", "report\n"}},
       .localPresent = {"REPORT.TXT"}},
      {.name = "forced upper case",
       .steps = {{"FORCEUPPERON", "ok"}, {"SEND a.txt", "ok"}, {"FORCEUPPEROFF", "ok"}},
       .remote = {{"A.TXT", "alpha\n"}}},
      {.name = "wildcard list, sorted, without directories or hidden files",
       .steps = {{"SEND " + wild + "*.txt;*.log sub/", "ok"}},
       .remote = {{"sub/x.txt", "x\n"}, {"sub/y.log", "y\n"}, {"sub/Z.TXT", "z\n"}},
       .remoteAbsent = {"sub/skip.dat", "sub/.hidden.txt", "sub/folder.txt"},
       .says = {"Processing:  Z.TXT to sub/Z.TXT\n", "Processing:  x.txt to sub/x.txt\n",
                "Processing:  y.log to sub/y.log\n"}},
      {.name = "a mask that matches nothing is not a failure",
       .steps = {{"SEND *.none", "ok"}},
       .saysNot = {"Processing:"}},
      {.name = "a refused upload names the file",
       .steps = {{"SEND a.txt nosuch/a.txt", "failed"}},
       .remoteAbsent = {"nosuch"},
       .says = {"---> Error during SEND: " + local + "/a.txt to nosuch/a.txt: "}},
      {.name = "a missing local file names the file",
       .steps = {{"SEND missing.txt", "failed"}},
       .remoteAbsent = {"missing.txt"},
       .says = {"---> Error during SEND: " + local + "/missing.txt to missing.txt: "}},
      {.name = "a wildcard with refused files fails and names each",
       .steps = {{"SEND " + wild + "*.log;x.txt nosuch", "failed"}},
       .says = {"Failed:  x.txt to nosuch/x.txt\n", "Failed:  y.log to nosuch/y.log\n", "Fail message:  "}},
      {.name = "MOVETOSERVER deletes the source after the upload",
       .steps = {{"MOVETOSERVER move.txt", "ok"}},
       .remote = {{"move.txt", "move\n"}},
       .localAbsent = {"move.txt"},
       .says = {": Moving " + local + "/move.txt to move.txt"}},
      {.name = "MOVETOSERVER of a refused upload deletes nothing",
       .steps = {{"MOVETOSERVER move.txt nosuch/move.txt", "failed"}},
       .localPresent = {"move.txt"},
       .says = {"Error during MOVETOSERVER: " + local + "/move.txt to nosuch/move.txt: "}},
      {.name = "MOVETOSERVER of a wildcard moves the uploaded files only",
       .steps = {{"MOVETOSERVER " + wild + "*.txt", "ok"}},
       .remote = {{"x.txt", "x\n"}, {"Z.TXT", "z\n"}},
       .localPresent = {"wild/y.log", "wild/.hidden.txt", "wild/folder.txt/inner.txt"},
       .localAbsent = {"wild/x.txt", "wild/Z.TXT"}},
      {.name = "RESUME-SEND continues a partial remote file",
       .steps = {{"RESUME-SEND big.bin partial.bin", "ok"}},
       .remote = {{"partial.bin", kBig}},
       .says = {"---> Send resuming at " + kPartialSize + "\n"}},
      {.name = "RESUME-SEND of a complete remote file has nothing to do",
       .steps = {{"RESUME-SEND big.bin sub/complete.bin", "ok"}},
       .remote = {{"sub/complete.bin", kBig}},
       .says = {"Nothing to do"},
       .saysNot = {"STOR", "Send resuming"}},
      {.name = "RESUME-SEND without a remote copy sends the whole file",
       .steps = {{"RESUME-SEND a.txt fresh.txt", "ok"}},
       .remote = {{"fresh.txt", "alpha\n"}},
       .saysNot = {"Send resuming", "REST "}},
      {.name = "RESUME-SEND of a missing local file fails",
       .steps = {{"RESUME-SEND missing.txt partial.bin", "failed"}},
       .says = {"Error during RESUME-SEND: " + local + "/missing.txt to partial.bin: "}},
      {.name = "APPEND-SEND appends to the remote file",
       .steps = {{"APPEND-SEND tail.txt log.txt", "ok"}},
       .remote = {{"log.txt", "head\ntail\n"}},
       .says = {"APPE log.txt"}},
      {.name = "APPEND-SEND of a new file creates it",
       .steps = {{"APPEND-SEND tail.txt newlog.txt", "ok"}},
       .remote = {{"newlog.txt", "tail\n"}}},
      {.name = "ASCII reaches the engine before the upload",
       .steps = {{"ASCII", "ok"}, {"SEND a.txt text.txt", "ok"}, {"BINARY", "ok"}},
       .says = {"ASCII mode transfer", "TYPE A"}},
  };
}

class SendCommandsPeer : public testing::TestWithParam<std::string> {};

// One connection serves every case in turn.
TEST_P(SendCommandsPeer, UploadsAndReportsEachFile) {
  TTempDir data;
  // The server writes into these: they exist before it starts, which gives them to its user.
  data.WriteFile("partial.bin", kBig.substr(0, std::stoul(kPartialSize)));
  data.WriteFile("sub/complete.bin", kBig);
  data.WriteFile("log.txt", "head\n");
  fs::create_directories(data.Path() / "Sub2");
  TFtpPeer server(GetParam(), data.Str());
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  ASSERT_TRUE(testing_support::ConnectFtpPeer(r, server).Ok) << r.Output();

  // The case list is built from the runner's folder, so the expected paths match what the
  // statements write.
  for (const TSendCase& c : SendCases(r.dir.Str())) {
    SCOPED_TRACE(c.name);
    // All local files are written again before each case, so files moved away by MOVETOSERVER
    // return and every case starts from the same set.
    for (const TFileText& f : kLocal) r.dir.WriteFile(f.path, f.bytes);
    const size_t before = r.Output().size();
    testing_support::RunSteps(r, c.steps);
    const std::string said = r.Output().substr(before);
    for (const TFileText& f : c.remote) {
      EXPECT_TRUE(fs::exists(data.Path() / f.path)) << f.path << "\n" << said;
      // Compared with == inside EXPECT_TRUE so that a mismatch of the 3 MiB content is not printed
      // in full.
      EXPECT_TRUE(TTempDir::ReadFile((data.Path() / f.path).string()) == f.bytes) << f.path;
    }
    for (const std::string& path : c.remoteAbsent) EXPECT_FALSE(fs::exists(data.Path() / path)) << path;
    for (const std::string& path : c.localPresent) EXPECT_TRUE(fs::exists(r.dir.Path() / path)) << path;
    for (const std::string& path : c.localAbsent) EXPECT_FALSE(fs::exists(r.dir.Path() / path)) << path;
    for (const std::string& text : c.says) EXPECT_NE(said.find(text), std::string::npos) << text << "\n" << said;
    for (const std::string& text : c.saysNot) EXPECT_EQ(said.find(text), std::string::npos) << text << "\n" << said;
  }
  EXPECT_TRUE(server.Stop()) << server.Error();
}

// The resumed upload sends only what the server lacks: REST at its size, then the rest. Some
// servers refuse the login's "REST 0" probe while the type is still ASCII; resuming must not
// fall back to a whole upload on them.
TEST_P(SendCommandsPeer, ResumeSendsOnlyTheMissingPart) {
  TTempDir data;
  data.WriteFile("partial.bin", kBig.substr(0, std::stoul(kPartialSize)));
  TFtpPeer server(GetParam(), data.Str());
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  ASSERT_TRUE(testing_support::ConnectFtpPeer(r, server).Ok) << r.Output();
  r.dir.WriteFile("big.bin", kBig);
  const size_t before = r.Output().size();
  // The server's copy starts as the first 1000000 bytes of kBig.
  EXPECT_EQ(r.Do("RESUME-SEND big.bin partial.bin"), "ok");
  const std::string said = r.Output().substr(before);
  // REST must carry the server's current size exactly.
  EXPECT_NE(said.find("REST " + kPartialSize + "\n"), std::string::npos) << said;
  // The engine keeps that offset in RestartOffset after the transfer.
  EXPECT_EQ(r.Ftp().FTP.RestartOffset, std::stoll(kPartialSize));
  // The server file equal to kBig shows the rest was appended at the right place.
  EXPECT_TRUE(TTempDir::ReadFile((data.Path() / "partial.bin").string()) == kBig);
  EXPECT_TRUE(server.Stop()) << server.Error();
}

INSTANTIATE_TEST_SUITE_P(Servers, SendCommandsPeer, testing::ValuesIn(TFtpPeer::Names()),
                         testing_support::PeerTestName());

// A source that cannot be deleted after its upload is named and fails the move: here a folder
// takes the file's name while the file is being sent.
TEST(SendCommands, MoveReportsASourceItCannotDelete) {
  TTempDir data;
  // Any one server is enough, since the failure happens on the local side.
  TFtpPeer server(TFtpPeer::Names().front(), data.Str());
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  ASSERT_TRUE(testing_support::ConnectFtpPeer(r, server).Ok) << r.Output();
  const std::string source = r.dir.WriteFile("move.txt", "move\n");
  engine::TZrNMFTP& ftp = r.Ftp().FTP;
  // The listener fires on the engine's transfer-size event during the upload. It moves the file
  // aside and turns move.txt into a folder holding a file, so deleting the source afterwards
  // fails.
  const int slot = ftp.AddInfoListener([&](engine::TMFtp&, engine::FtpInfo info, const std::string&) {
    if (info != engine::FtpInfo::infoTransferSize) return;
    fs::rename(source, r.dir.Path() / "elsewhere.txt");
    r.dir.WriteFile("move.txt/inner.txt", "");
  });
  EXPECT_EQ(r.Do("MOVETOSERVER move.txt"), "failed");
  // Removed while r and source, which the listener captures by reference, are still alive.
  ftp.RemoveInfoListener(slot);
  // The upload itself completed with the original bytes; only the delete failed.
  EXPECT_EQ(TTempDir::ReadFile((data.Path() / "move.txt").string()), "move\n");
  EXPECT_NE(r.Output().find(": UNABLE TO DELETE SOURCE: " + source + "\n"), std::string::npos) << r.Output();
  EXPECT_TRUE(server.Stop()) << server.Error();
}

// Without a connection every upload fails before it touches anything.
TEST(SendCommands, NeedTheConnection) {
  TCommandRunner r;
  r.dir.WriteFile("move.txt", "move\n");
  for (const std::string statement :
       {"SEND move.txt", "MOVETOSERVER move.txt", "RESUME-SEND move.txt", "APPEND-SEND move.txt", "SEND *.txt"}) {
    const size_t before = r.Output().size();
    EXPECT_EQ(r.Do(statement), "failed") << statement;
    // Each statement writes exactly this one line and nothing else, even for a mask.
    EXPECT_EQ(r.Output().substr(before), "            |---> Error: Not connected to a server!\n") << statement;
  }
  // MOVETOSERVER did not delete the source.
  EXPECT_TRUE(fs::exists(r.dir.Path() / "move.txt"));
}

// The switches: what each leaves in the run's state and the engine, and the line it writes.
TEST(TransferModeCommands, SwitchStateAndWriteTheirLines) {
  struct TCase {
    const char* statement;
    bool binary, lower, upper;
    std::string line;
  };
  // The rows run in sequence on one runner. Turning one forced case on turns the other off, while
  // turning off a switch that is already off leaves the other as it was. Only ASCII and BINARY
  // write a line.
  const TCase cases[] = {
      {"ASCII", false, false, false, "            |---> ASCII transfer on!\n"},
      {"FORCELOWERON", false, true, false, ""},
      {"FORCEUPPERON", false, false, true, ""},
      {"FORCELOWERON", false, true, false, ""},
      {"FORCEUPPEROFF", false, true, false, ""},
      {"FORCELOWEROFF", false, false, false, ""},
      {"FORCEUPPERON", false, false, true, ""},
      {"FORCEUPPEROFF", false, false, false, ""},
      {"BINARY", true, false, false, "            |---> BINARY transfer on!\n"},
  };
  TCommandRunner r;
  const runner_commands::TFtpConnection& ftp = r.Ftp();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.statement);
    const size_t before = r.Output().size();
    EXPECT_EQ(r.Do(c.statement), "ok");
    EXPECT_EQ(r.Output().substr(before), c.line);
    EXPECT_EQ(ftp.TransferBinary, c.binary);
    // TransferBinary and the engine's TransferMode are checked together, so each switch must set
    // both.
    EXPECT_EQ(ftp.FTP.TransferMode,
              c.binary ? engine::TMFtpTransferType::BinaryTransfer : engine::TMFtpTransferType::AsciiTransfer);
    EXPECT_EQ(ftp.ForceLower, c.lower);
    EXPECT_EQ(ftp.ForceUpper, c.upper);
  }
}

}  // namespace
