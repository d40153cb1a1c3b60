// GETIFNEWER, GETIFOLDER, GETIFNEW and SENDIFNEWER, SENDIFOLDER, SENDIFNEW against each real
// server with file times set on both sides (across the turn of 2020/2021, equal times, the
// host time-zone offset); the numbered transfers INCREMENTAL-GET and INCREMENTAL-SEND (series
// that never overwrite); the numbered-name generators: local names from a prepared folder,
// remote names from the server's folder (case ignored, forced case first), and
// GENERATEREMOTENAME offline.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command_runner.h"
#include "ftp_command_fixture.h"
#include "support/date_time.h"
#include "test_support/ftp_peer.h"

// GCC 12 warns about members a designated initializer leaves to their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using testing_support::TCommandRunner;
using testing_support::TFtpPeer;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

// Every time here is UTC: the test process, the servers it starts and the runner agree.
struct TUtc {
  TUtc() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
} const kUtc;

// Writes `bytes` to `path` stamped y-m-d h:00 UTC.
void WriteStamped(const fs::path& path, const std::string& bytes, int y, int m, int d, int h = 0) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  const std::time_t t = static_cast<std::time_t>(support::DaysFromCivil(y, m, d) * 86400LL + h * 3600LL);
  const utimbuf times{t, t};
  ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

struct TStamp {
  std::string name;
  int y = 2021, m = 3, d = 1, h = 0;
};

// Empties a server's folder (it stays: the server may be in it) and writes `files` into it,
// each holding its `prefix` + name, stamped, and owned like the folder so that the server's
// user may replace them.
void FillServerFolder(const fs::path& dir, const std::vector<TStamp>& files, const std::string& prefix) {
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  struct stat owner {};
  ASSERT_EQ(::stat(dir.c_str(), &owner), 0);
  for (const TStamp& f : files)
    WriteStamped(dir / f.name, prefix + fs::path(f.name).filename().string(), f.y, f.m, f.d, f.h);
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    ASSERT_EQ(::chown(entry.path().c_str(), owner.st_uid, owner.st_gid), 0) << entry.path();
}

// Every file below `dir` with its bytes; dot files (some servers keep their own) and the test's
// home folder (the runner's directory cache) left out.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(entry.path(), dir).string();
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.' && rel.rfind("home/", 0) != 0)
      files[rel] = TTempDir::ReadFile(entry.path().string());
  }
  return files;
}
// Remote files; local copies of some of them below. Old dates only: every server lists them
// with their day, so no listing drops the year.
const std::vector<TStamp> kRemoteFiles = {
    {"only-remote.txt", 2021, 3, 1, 0}, {"newer-remote.txt", 2021, 1, 5, 0}, {"newer-local.txt", 2020, 12, 31, 0},
    {"same.txt", 2021, 3, 1, 0},        {"tz.txt", 2021, 3, 1, 0},
};
const std::vector<TStamp> kLocalFiles = {
    {"newer-remote.txt", 2020, 12, 31, 0}, {"newer-local.txt", 2021, 1, 5, 0}, {"same.txt", 2021, 3, 1, 0},
    {"tz.txt", 2021, 3, 1, 1},  // one hour after the remote stamp
};

struct TGetIfCase {
  std::string name;
  std::vector<std::string> statements;  // the last one is checked
  std::string outcome;
  std::set<std::string> fetched;
  // From a server with machine listings (MLSD), whose exact UTC times take no offset.
  std::optional<std::set<std::string>> fetchedExact = std::nullopt;
};
const std::vector<TGetIfCase> kGetIfCases = {
    {"newer: missing and newer remote files", {"GETIFNEWER *.txt"}, "ok", {"only-remote.txt", "newer-remote.txt"}},
    {"newer: offset makes the remote file newer", {"HOSTTZDIFF 2", "GETIFNEWER *.txt"}, "ok",
     {"only-remote.txt", "newer-remote.txt", "tz.txt", "same.txt"}, {{"only-remote.txt", "newer-remote.txt"}}},
    {"older: only what has an older remote copy", {"GETIFOLDER *.txt"}, "ok", {"newer-local.txt", "tz.txt"}},
    {"new: only the missing file", {"GETIFNEW *.txt"}, "ok", {"only-remote.txt"}},
    {"newer into a named folder", {"GETIFNEWER same*.txt {l}/"}, "ok", {}},
};

class ConditionalPeer : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ConditionalPeer, TransfersByTimeStamp) {
  TTempDir server;
  for (const TStamp& f : kRemoteFiles)
    WriteStamped(server.Path() / "data" / f.name, "remote " + f.name, f.y, f.m, f.d, f.h);
  TFtpPeer peer(GetParam(), (server.Path() / "data").string());
  ASSERT_TRUE(peer.Started()) << peer.Error();

  for (const TGetIfCase& c : kGetIfCases) {
    SCOPED_TRACE(c.name);
    TCommandRunner r;
    for (const TStamp& f : kLocalFiles) WriteStamped(r.dir.Path() / f.name, "local", f.y, f.m, f.d, f.h);
    const engine::TFtpOutcome connected = testing_support::ConnectFtpPeer(r, peer);
    ASSERT_TRUE(connected.Ok) << connected.Text;
    std::string outcome;
    for (std::string s : c.statements) {
      if (const size_t at = s.find("{l}"); at != std::string::npos) s.replace(at, 3, r.dir.Str());
      outcome = r.Do(s);
    }
    EXPECT_EQ(outcome, c.outcome) << r.Output();
    const std::set<std::string>& fetched =
        r.Ftp().FTP.Features().Mlsd && c.fetchedExact ? *c.fetchedExact : c.fetched;
    for (const TStamp& f : kRemoteFiles) {
      const fs::path local = r.dir.Path() / f.name;
      if (fetched.contains(f.name)) {
        EXPECT_EQ(r.File(f.name), "remote " + f.name) << r.Output();
      } else if (fs::exists(local)) {
        EXPECT_EQ(r.File(f.name), "local") << f.name;
      }
    }
    EXPECT_EQ(fetched.contains("only-remote.txt"), fs::exists(r.dir.Path() / "only-remote.txt"));
    r.Ftp().FTP.Quit();
  }
}

// Uploads by time stamp. The server's copies are written straight into its folder with their
// times; CASE.TXT on the server is the copy of the local case.txt (the look-up ignores case).
const std::vector<TStamp> kServerCopies = {
    {"newer-remote.txt", 2021, 1, 5, 0}, {"newer-local.txt", 2020, 12, 31, 0}, {"same.txt", 2021, 3, 1, 0},
    {"tz.txt", 2021, 3, 1, 0},           {"CASE.TXT", 2021, 3, 1, 0},          {"sub/keep.txt", 2021, 3, 1, 0},
};
const std::vector<TStamp> kLocalSources = {
    {"only-local.txt", 2021, 2, 1, 0},   {"newer-remote.txt", 2020, 12, 31, 0}, {"newer-local.txt", 2021, 1, 5, 0},
    {"same.txt", 2021, 3, 1, 0},         {"tz.txt", 2021, 3, 1, 1},  // one hour after the server's copy
    {"case.txt", 2021, 1, 1, 0},
};

struct TSendIfCase {
  std::string name;
  std::vector<std::string> statements;  // the last one is checked
  std::string outcome;
  std::set<std::string> sent;  // server paths that hold the local file afterwards
  // To a server with machine listings (MLSD), whose exact UTC times take no offset.
  std::optional<std::set<std::string>> sentExact = std::nullopt;
};
const std::vector<TSendIfCase> kSendIfCases = {
    {"newer: missing and newer local files", {"SENDIFNEWER *.txt"}, "ok",
     {"only-local.txt", "newer-local.txt", "tz.txt"}},
    {"newer: the offset makes the server's copies newer", {"HOSTTZDIFF 2", "SENDIFNEWER *.txt"}, "ok",
     {"only-local.txt", "newer-local.txt"}, {{"only-local.txt", "newer-local.txt", "tz.txt"}}},
    {"older: only over newer copies, found ignoring case", {"SENDIFOLDER *.txt"}, "ok",
     {"newer-remote.txt", "case.txt"}},
    {"older: the offset makes equal and later local files older", {"HOSTTZDIFF 2", "SENDIFOLDER *.txt"}, "ok",
     {"newer-remote.txt", "case.txt", "same.txt", "tz.txt"}, {{"newer-remote.txt", "case.txt"}}},
    {"new: only the file the server lacks", {"SENDIFNEW *.txt"}, "ok", {"only-local.txt"}},
    {"a folder written with \"/\" is entered", {"SENDIFNEWER only*.txt /sub/"}, "ok", {"sub/only-local.txt"}},
    {"a bare folder name is not entered", {"SENDIFNEWER only*.txt sub"}, "ok", {"only-local.txt"}},
    {"a refused folder: nothing is sent anywhere", {"SENDIFNEWER *.txt /nodir"}, "failed", {}},
};

TEST_P(ConditionalPeer, SendsByTimeStamp) {
  TTempDir server;
  fs::create_directories(server.Path() / "data");
  TFtpPeer peer(GetParam(), (server.Path() / "data").string());
  ASSERT_TRUE(peer.Started()) << peer.Error();

  for (const TSendIfCase& c : kSendIfCases) {
    SCOPED_TRACE(c.name);
    FillServerFolder(server.Path() / "data", kServerCopies, "remote ");
    TCommandRunner r;
    for (const TStamp& f : kLocalSources) WriteStamped(r.dir.Path() / f.name, "local " + f.name, f.y, f.m, f.d, f.h);
    ASSERT_TRUE(testing_support::ConnectFtpPeer(r, peer).Ok);
    std::string outcome;
    for (const std::string& s : c.statements) outcome = r.Do(s);
    EXPECT_EQ(outcome, c.outcome) << r.Output();
    const std::set<std::string>& sent = r.Ftp().FTP.Features().Mlsd && c.sentExact ? *c.sentExact : c.sent;
    // Each server file holds what was sent to it, or what it held before.
    std::set<std::string> present;
    for (const auto& [path, bytes] : Snapshot(server.Path() / "data")) {
      present.insert(path);
      const std::string name = fs::path(path).filename().string();
      EXPECT_EQ(bytes, (sent.contains(path) ? "local " : "remote ") + name) << path << "\n" << r.Output();
    }
    for (const std::string& path : sent) EXPECT_TRUE(present.contains(path)) << path << "\n" << r.Output();
    EXPECT_EQ(present.size(), kServerCopies.size() + (sent.contains("case.txt") ? 1 : 0) +
                                  (sent.contains("only-local.txt") || sent.contains("sub/only-local.txt") ? 1 : 0));
    r.Ftp().FTP.Quit();
  }
}

// Numbered transfers: every case starts from the same two folders plus its own files; the
// files each side holds afterwards are compared whole, so an overwritten copy shows.
const std::vector<TStamp> kNumberedServer = {{"report.txt"}, {"sub/a.log"}, {"sub/b.log"}};
const std::vector<TStamp> kNumberedLocal = {{"up.txt"}, {"a.up"}, {"b.up"}, {"UP.TXT"}};

struct TNumberedCase {
  std::string name;
  std::vector<std::string> statements;  // {l} is the local folder; the last one is checked
  std::vector<std::string> serverBefore, localBefore;  // more files, holding "old"
  std::map<std::string, std::string> serverAfter, localAfter;  // the files added, with their bytes
  std::string lastFileName = "", lastFileNumber = "", outcome = "ok";
};
const std::vector<TNumberedCase> kNumberedCases = {
    {.name = "get: the series goes on after report.txt.1",
     .statements = {"INCREMENTAL-GET report.txt", "INCREMENTAL-GET report.txt"},
     .localBefore = {"report.txt.1"},
     .localAfter = {{"report.txt.2", "server report.txt"}, {"report.txt.3", "server report.txt"}},
     .lastFileName = "report.txt.3", .lastFileNumber = "3"},
    {.name = "get into a folder keeps the remote name",
     .statements = {"INCREMENTAL-GET /sub/a.log {l}/in"},
     .localBefore = {"in/a.log.1"},
     .localAfter = {{"in/a.log.2", "server a.log"}},
     .lastFileName = "in/a.log.2", .lastFileNumber = "2"},
    {.name = "get by mask",
     .statements = {"INCREMENTAL-GET sub/*.LOG {l}/in/"},
     .localBefore = {"in/b.log.1"},
     .localAfter = {{"in/a.log.1", "server a.log"}, {"in/b.log.2", "server b.log"}}},
    {.name = "get of a missing file writes nothing",
     .statements = {"INCREMENTAL-GET missing.txt"},
     .outcome = "failed"},
    {.name = "send: log.2 after log.1 on the server",
     .statements = {"INCREMENTAL-SEND up.txt log"},
     .serverBefore = {"log.1"},
     .serverAfter = {{"log.2", "local up.txt"}},
     .lastFileNumber = "2"},
    {.name = "send by mask into a folder, twice",
     .statements = {"INCREMENTAL-SEND *.up /sub", "INCREMENTAL-SEND *.up sub/"},
     .serverBefore = {"sub/a.up.1"},
     .serverAfter = {{"sub/a.up.2", "local a.up"}, {"sub/a.up.3", "local a.up"},
                     {"sub/b.up.1", "local b.up"}, {"sub/b.up.2", "local b.up"}}},
    {.name = "send: the case is forced before the number is chosen",
     .statements = {"FORCELOWERON", "INCREMENTAL-SEND UP.TXT /sub/"},
     .serverBefore = {"sub/up.txt.1"},
     .serverAfter = {{"sub/up.txt.2", "local UP.TXT"}},
     .lastFileNumber = "2"},
    {.name = "send into a folder the server refuses",
     .statements = {"INCREMENTAL-SEND up.txt /nodir/log"},
     .outcome = "failed"},
};

TEST_P(ConditionalPeer, NumberedTransfersNeverOverwrite) {
  TTempDir server;
  const fs::path data = server.Path() / "data";
  fs::create_directories(data);
  TFtpPeer peer(GetParam(), data.string());
  ASSERT_TRUE(peer.Started()) << peer.Error();

  for (const TNumberedCase& c : kNumberedCases) {
    SCOPED_TRACE(c.name);
    std::vector<TStamp> serverFiles = kNumberedServer;
    for (const std::string& name : c.serverBefore) serverFiles.push_back({name});
    FillServerFolder(data, serverFiles, "server ");
    TCommandRunner r;
    for (const TStamp& f : kNumberedLocal) r.dir.WriteFile(f.name, "local " + f.name);
    for (const std::string& name : c.localBefore) r.dir.WriteFile(name, "old");
    std::map<std::string, std::string> wantServer = Snapshot(data), wantLocal = Snapshot(r.dir.Path());
    wantServer.insert(c.serverAfter.begin(), c.serverAfter.end());
    wantLocal.insert(c.localAfter.begin(), c.localAfter.end());

    ASSERT_TRUE(testing_support::ConnectFtpPeer(r, peer).Ok);
    std::string outcome;
    for (std::string s : c.statements) {
      if (const size_t at = s.find("{l}"); at != std::string::npos) s.replace(at, 3, r.dir.Str());
      outcome = r.Do(s);
    }
    EXPECT_EQ(outcome, c.outcome) << r.Output();
    EXPECT_EQ(Snapshot(data), wantServer) << r.Output();
    EXPECT_EQ(Snapshot(r.dir.Path()), wantLocal) << r.Output();
    if (!c.lastFileName.empty()) {
      EXPECT_EQ(r.runner.Vars().GetVar("LastFileName"), r.dir.Str() + "/" + c.lastFileName);
    }
    if (!c.lastFileNumber.empty()) {
      EXPECT_EQ(r.runner.Vars().ValueOf("LastFileNumber"), c.lastFileNumber);
    }
    r.Ftp().FTP.Quit();
  }
}

TEST_P(ConditionalPeer, GeneratesTheNextFreeRemoteName) {
  TTempDir server;
  for (const char* name : {"log.1", "LOG.2", "log.04", "sub/log.1"}) server.WriteFile(std::string("data/") + name, "x");
  TFtpPeer peer(GetParam(), (server.Path() / "data").string());
  ASSERT_TRUE(peer.Started()) << peer.Error();
  TCommandRunner r;
  ASSERT_TRUE(testing_support::ConnectFtpPeer(r, peer).Ok);
  struct TCase {
    std::string statement, value, number;
  };
  const std::vector<TCase> cases = {
      {"GENERATEREMOTENAME V log", "log.3", "3"},  // LOG.2 counts: a server may fold case
      {"GENERATEREMOTENAME V sub/log", "sub/log.2", "2"},
      {"GENERATEREMOTENAME V other", "other.1", "1"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(r.Do(c.statement), "ok") << c.statement << r.Output();
    EXPECT_EQ(r.runner.Vars().GetVar("V"), c.value) << c.statement;
    EXPECT_EQ(r.runner.Vars().ValueOf("LastFileNumber"), c.number) << c.statement;
  }
  // The case is forced before the number is chosen.
  r.Do("FORCELOWERON");
  EXPECT_EQ(r.Do("GENERATEREMOTENAME V LOG"), "ok");
  EXPECT_EQ(r.runner.Vars().GetVar("V"), "log.3");
  // A folder that cannot be listed gives no name at all.
  EXPECT_EQ(r.Do("GENERATEREMOTENAME W nodir/log"), "failed");
  EXPECT_EQ(r.runner.Vars().GetVar("W"), "");
  r.Ftp().FTP.Quit();
}

INSTANTIATE_TEST_SUITE_P(Servers, ConditionalPeer, testing::ValuesIn(TFtpPeer::Names()),
                         testing_support::PeerTestName());

TEST(GenerateLocalName, TakesTheFirstFreeNumber) {
  struct TCase {
    std::string name;
    std::vector<std::string> present;
    std::string base, value;
  };
  const std::vector<TCase> cases = {
      {"empty folder", {}, "log", "log.1"},
      {"a gap is filled", {"log.1", "log.3"}, "log", "log.2"},
      {"other names do not count", {"log.01", "logx.1", "log.1.bak", "LOG.1"}, "log", "log.1"},
      {"a folder entry counts too", {"log.1/", "log.2"}, "log", "log.3"},
      {"base in a sub folder", {"in/report.txt.1"}, "in/report.txt", "in/report.txt.2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCommandRunner r;
    fs::create_directories(r.dir.Path() / "in");
    for (const std::string& p : c.present) {
      if (p.back() == '/') fs::create_directories(r.dir.Path() / p);
      else r.dir.WriteFile(p, "x");
    }
    // A base holding "/" is a path as it stands; a bare name lands in the local folder.
    const std::string base = c.base.find('/') == std::string::npos ? c.base : r.dir.Str() + "/" + c.base;
    EXPECT_EQ(r.Do("GENERATELOCALNAME V " + base), "ok");
    EXPECT_EQ(r.runner.Vars().GetVar("V"), r.dir.Str() + "/" + c.value) << r.Output();
    EXPECT_NE(r.Output().find("Generated Local name \"" + r.dir.Str() + "/" + c.value + "\""), std::string::npos);
  }
  // No connection needed, and Success is left as it was.
  TCommandRunner r;
  r.runner.Success = false;
  r.runner.RunCommand(*support::RecognizeKeyword("GENERATELOCALNAME V a"), "GENERATELOCALNAME V a");
  EXPECT_FALSE(r.runner.Success);
  EXPECT_EQ(r.runner.Vars().GetVar("V"), r.dir.Str() + "/a.1");
}

TEST(GenerateRemoteName, OfflineStoresTheBaseAndFails) {
  TCommandRunner r;
  EXPECT_EQ(r.Do("GENERATEREMOTENAME V log"), "failed");
  EXPECT_EQ(r.runner.Vars().GetVar("V"), "log");
  EXPECT_NE(r.Output().find("Not connected to a server!"), std::string::npos);
  EXPECT_EQ(r.Do("GETIFNEWER *.txt"), "failed");
}
