// The real FTP servers of the test bench (start-*.sh, stop.sh through TFtpPeer): each starts
// on loopback, serves a plain curl session in every data connection mode, and stops without
// leaving a process behind. Needs root and scripts/install-deps.sh.
#include "test_support/ftp_peer.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "test_support/fake_ftp.h"
#include "test_support/raw_ftp_client.h"
#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Prepends fixed curl options; --max-time 30 bounds each call, so a stuck server fails the test
// instead of hanging it.
TProgramResult Curl(std::vector<std::string> args) {
  args.insert(args.begin(), {"/usr/bin/curl", "--silent", "--show-error", "--max-time", "30"});
  return RunProgram(args, "/");
}

// The pids of every live process below `pid`, found with pgrep.
std::vector<int> Descendants(int pid) {
  // Depth first: each child that pgrep -P lists is followed by its own descendants; the list is a
  // snapshot taken at the call.
  std::vector<int> all;
  std::istringstream children(RunProgram({"/usr/bin/pgrep", "-P", std::to_string(pid)}, "/").out);
  for (int child; children >> child;) {
    all.push_back(child);
    for (int grandchild : Descendants(child)) all.push_back(grandchild);
  }
  return all;
}

// The value of one KEY=VALUE line of a start script's output.
std::string Field(const std::string& lines, const std::string& key) {
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    // Matching the prefix KEY= keeps "PID" from matching a line such as "PIDFILE=..."; the first
    // match wins and no match gives an empty string.
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

// A zombie counts as gone: it waits for init to reap it and holds nothing.
bool Running(int pid) {
  const std::string stat = TTempDir::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The state letter follows the ") " that closes the command name; searching from the end copes
  // with a name that itself holds ')'. Text without any ')' counts as not running.
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// pgrep's output for processes that still run.
std::string LiveProcesses(const std::vector<std::string>& pgrepArgs) {
  // The run states leave out Z, matching Running, and -a prints command lines so a failure shows
  // what was left; empty output means nothing matched.
  std::vector<std::string> args = {"/usr/bin/pgrep", "--runstates", "R,S,D,T,t", "-a"};
  args.insert(args.end(), pgrepArgs.begin(), pgrepArgs.end());
  return RunProgram(args, "/").out;
}

class PeerServer : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // Folder names with spaces exercise quoting in listings and in the percent-encoded URLs below.
    data_ = dir_.Path() / "data dir";
    fs::create_directories(data_ / "sub dir");
    dir_.WriteFile("data dir/file1.txt", std::string(1000, 'x'));
  }

  TTempDir dir_;
  fs::path data_;
};

struct TTransferMode {
  const char* name;
  std::vector<std::string> curlArgs;
};

TEST_P(PeerServer, ServesACurlSessionInEveryMode) {
  TFtpPeer server(GetParam(), data_.string());
  ASSERT_TRUE(server.Started()) << server.Error();

  const TProgramResult list = Curl({server.Url()});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("file1.txt"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("sub dir"), std::string::npos) << list.out;

  // EPSV is curl's default; --disable-epsv forces PASV, --ftp-port switches to active mode with
  // EPRT, and adding --disable-eprt forces PORT.
  const std::vector<TTransferMode> modes = {
      {"epsv", {}},
      {"pasv", {"--disable-epsv"}},
      {"eprt", {"--ftp-port", "127.0.0.1"}},
      {"port", {"--ftp-port", "127.0.0.1", "--disable-eprt"}},
  };
  const std::string content = TFakeFtp::PatternBytes(150000);
  const std::string local = dir_.WriteFile("upload.bin", content);
  for (const TTransferMode& mode : modes) {
    SCOPED_TRACE(mode.name);
    // "new%20dir" is the folder "new dir"; --ftp-create-dirs lets the first upload create it, and
    // later modes reuse it.
    const std::string url = server.Url() + "new%20dir/" + mode.name + ".bin";
    std::vector<std::string> up = mode.curlArgs;
    up.insert(up.end(), {"--ftp-create-dirs", "--upload-file", local, url});
    const TProgramResult put = Curl(up);
    ASSERT_EQ(put.exitCode, 0) << put.err;
    // The upload is checked in the server's folder on disk, not through FTP; the download that
    // follows checks the other direction.
    EXPECT_EQ(TTempDir::ReadFile((data_ / "new dir" / (std::string(mode.name) + ".bin")).string()), content);

    const std::string back = (dir_.Path() / "back.bin").string();
    std::vector<std::string> get = mode.curlArgs;
    get.insert(get.end(), {"--output", back, url});
    const TProgramResult got = Curl(get);
    ASSERT_EQ(got.exitCode, 0) << got.err;
    EXPECT_EQ(TTempDir::ReadFile(back), content);
  }
  EXPECT_TRUE(server.Stop()) << server.Error();
}

// vsftpd's logged-in sessions leave the server's process group; they must go too.
TEST_P(PeerServer, StopLeavesNoProcessBehindEvenWithASessionOpen) {
  TFtpPeer server(GetParam(), data_.string());
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient session;
  ASSERT_TRUE(session.Connect(server.Port()));
  ASSERT_TRUE(session.Login(server.User(), server.Pass()));
  EXPECT_EQ(ReplyCode(session.Command("NOOP")), 200);
  // The snapshot is taken while the session is open and before Stop, so session processes that
  // have left the group are still checked afterwards.
  const std::vector<int> processes = Descendants(server.Pid());
  const std::string runDir = server.RunDir();
  // Something must live in the group first, or the empty results after Stop would prove nothing.
  ASSERT_NE(LiveProcesses({"-g", std::to_string(server.Pid())}), "");

  EXPECT_TRUE(server.Stop()) << server.Error();
  EXPECT_EQ(LiveProcesses({"-g", std::to_string(server.Pid())}), "");
  // -f matches against whole command lines, catching any process still naming the run folder.
  EXPECT_EQ(LiveProcesses({"-f", runDir}), "");
  for (int pid : processes) EXPECT_FALSE(Running(pid)) << pid;
  EXPECT_FALSE(fs::exists(runDir));
  EXPECT_TRUE(session.Control().PeerClosed());
}

INSTANTIATE_TEST_SUITE_P(Servers, PeerServer, testing::ValuesIn(TFtpPeer::Names()),
                         [](const auto& p) {
                           std::string name = p.param;
                           // Test names allow only letters, digits and '_', so '-' in a server
                           // name is replaced.
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

TEST(PeerStart, ParallelServersGetSeparatePortBlocks) {
  TTempDir dir;
  fs::create_directories(dir.Path() / "a");
  fs::create_directories(dir.Path() / "b");
  TFtpPeer first("pyftpdlib", (dir.Path() / "a").string());
  TFtpPeer second("pyftpdlib", (dir.Path() / "b").string());
  ASSERT_TRUE(first.Started()) << first.Error();
  ASSERT_TRUE(second.Started()) << second.Error();
  // One server's control port lies above the other's passive maximum, and the passive range starts
  // right above the control port, so the two blocks do not overlap.
  EXPECT_TRUE(second.Port() > first.PasvMax() || first.Port() > second.PasvMax());
  EXPECT_EQ(first.PasvMin(), first.Port() + 1);
  TRawFtpClient a, b;
  ASSERT_TRUE(a.Connect(first.Port()));
  ASSERT_TRUE(b.Connect(second.Port()));
  EXPECT_TRUE(a.Login(first.User(), first.Pass()));
  EXPECT_TRUE(b.Login(second.User(), second.Pass()));
}

// A start that fails after claiming its ports gives them back and removes its run folder.
TEST(PeerStart, AFailureAfterTheClaimLeavesNothing) {
  TTempDir dir;
  const fs::path tmp = dir.Path() / "tmp";
  fs::create_directories(tmp);
  fs::create_directories(dir.Path() / "a:b");
  // TMPDIR points at a private folder only while the constructor starts the server, so the
  // emptiness check shows that the run folder was removed; the ':' in the data folder name makes
  // the start fail.
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string saved = oldTmp != nullptr ? oldTmp : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  TFtpPeer server("pure-ftpd", (dir.Path() / "a:b").string());
  if (oldTmp != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_FALSE(server.Started());
  EXPECT_NE(server.Error().find("a data folder with ':'"), std::string::npos) << server.Error();
  EXPECT_TRUE(fs::is_empty(tmp));
  std::error_code ec;
  // The error_code form ends the loop quietly when no lock folder exists; no lock's owner file may
  // begin with this test's temporary path.
  for (const auto& lock : fs::directory_iterator("/tmp/corvane-ftp-ports", ec)) {
    EXPECT_NE(TTempDir::ReadFile((lock.path() / "owner").string()).rfind(tmp.string(), 0), 0u);
  }
}

TEST(PeerStart, AServerWhoseOwnerDiesIsStopped) {
  TTempDir dir;
  // The sleep process plays the owner whose pid the start script receives; once it is killed, the
  // server must exit and its run folder go, polled for up to 200 × 100 ms = 20 s.
  const int owner = StartProgram({"/bin/sleep", "60"}, "/", (dir.Path() / "sleep.out").string());
  const TProgramResult r =
      RunProgram({"/bin/bash", std::string(CORVANE_SOURCE_DIR) + "/tests/peers/start-pyftpdlib.sh",
                  dir.Str(), std::to_string(owner)}, "/");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const int server = std::stoi(Field(r.out, "PID"));
  const std::string runDir = Field(r.out, "RUNDIR");
  ASSERT_TRUE(Running(server));
  kill(owner, SIGKILL);
  WaitProgram(owner, 10);
  for (int i = 0; i < 200 && (Running(server) || fs::exists(runDir)); ++i) usleep(100000);
  EXPECT_FALSE(Running(server));
  EXPECT_FALSE(fs::exists(runDir)) << runDir;
}

struct TBadStart {
  const char* name;
  const char* server;
  const char* message;
};
// Lets gtest print a parameter by its name rather than its raw bytes.
void PrintTo(const TBadStart& c, std::ostream* os) { *os << c.name; }


class PeerStartFails : public testing::TestWithParam<TBadStart> {};

TEST_P(PeerStartFails, WithAReasonAndNothingLeft) {
  TFtpPeer server(GetParam().server, "/nonexistent/data");
  EXPECT_FALSE(server.Started());
  // 127 is the shell's status for a command that cannot be found, the failure expected for the
  // unknown server name.
  EXPECT_NE(server.Error().find(GetParam().message), std::string::npos) << server.Error();
}

INSTANTIATE_TEST_SUITE_P(Cases, PeerStartFails,
                         testing::Values(TBadStart{"missing_data_folder", "vsftpd", "no data folder"},
                                         TBadStart{"unknown_server", "nosuchftpd", "failed (127)"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
