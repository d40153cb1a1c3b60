// SENDSERVERTOSERVER between two real servers on loopback (each server of the test bench
// sends to another one): files copied byte for byte by mask and by name, a missing file
// failing alone and named while the session stays in step, a wrong receiving password
// copying nothing, and the transcript lines of each file.
#include <gtest/gtest.h>

#include <filesystem>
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

std::string Bytes(size_t count, unsigned seed) {
  std::string text(count, '\0');
  for (size_t i = 0; i < count; ++i) text[i] = static_cast<char>((i * 131 + seed * 7) % 256);
  return text;
}

struct TCopyCase {
  const char* name;
  std::vector<testing_support::TStep> steps;  // after the RECV... settings
  std::vector<std::string> copied{};     // in the receiving folder afterwards, byte for byte
  std::vector<std::string> absent{};
  std::vector<std::string> says{};
};

class ServerCopyTest : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    const std::vector<std::string>& names = TFtpPeer::Names();
    size_t at = 0;
    while (at < names.size() && names[at] != GetParam()) ++at;
    // pyftpdlib is left out as the receiving server: it takes a data connection before STOR
    // and drops it when the sender has already closed it (a small file), so the copy can only
    // fail after the reply time-out.
    targetName_ = names[(at + 1) % names.size()];
    if (targetName_ == "pyftpdlib") targetName_ = names.front();
    fs::create_directories(sourceDir_.Str() + "/data");
    fs::create_directories(targetDir_.Str() + "/data/in");
    for (unsigned i = 0; i < 3; ++i) {
      // Sizes around the socket buffers: the data must really flow between the servers.
      sourceDir_.WriteFile("data/f" + std::to_string(i) + ".bin", Bytes(100000 + 70000 * i, i));
    }
    sourceDir_.WriteFile("data/notes.txt", "line 1\r\nline 2\n");
    source_ = std::make_unique<TFtpPeer>(GetParam(), sourceDir_.Str() + "/data");
    target_ = std::make_unique<TFtpPeer>(targetName_, targetDir_.Str() + "/data");
  }

  std::string SourcePath(const std::string& name) { return sourceDir_.Str() + "/data/" + name; }
  std::string TargetPath(const std::string& name) { return targetDir_.Str() + "/data/in/" + name; }

  void Settings(TCommandRunner& r, const std::string& password) {
    for (const std::string& line : std::vector<std::string>{"RECVHOST 127.0.0.1", "RECVUSER=" + target_->User(),
                                    "RECVPASSWORD " + password, "RECVPORT " + std::to_string(target_->Port()),
                                    std::string("RECVREMOTEPATH in")}) {
      ASSERT_EQ(r.Do(line), "ok") << line;
    }
  }

  TTempDir sourceDir_, targetDir_;
  std::string targetName_;
  std::unique_ptr<TFtpPeer> source_, target_;
};

TEST_P(ServerCopyTest, CopiesBetweenServers) {
  ASSERT_TRUE(source_->Started()) << source_->Error();
  ASSERT_TRUE(target_->Started()) << target_->Error();
  const std::vector<TCopyCase> cases = {
      {.name = "a mask copies every matching file and nothing else",
       .steps = {{"SENDSERVERTOSERVER *.bin", "ok"}},
       .copied = {"f0.bin", "f1.bin", "f2.bin"},
       .absent = {"notes.txt"},
       .says = {"---> Queueing f0.bin ... Gone!", "---> Queueing f1.bin ... Gone!", "---> Queueing f2.bin ... Gone!"}},
      {.name = "a missing file fails alone and is named; the next copy works",
       .steps = {{"SENDSERVERTOSERVER missing.bin", "failed"}, {"SENDSERVERTOSERVER \"notes.txt\"", "ok"}},
       .copied = {"notes.txt"},
       .absent = {"missing.bin"},
       .says = {"---> !! Error: missing.bin: Sending server RETR: ",
                "---> Queueing notes.txt ... Gone!"}},
  };
  for (const TCopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCommandRunner r;
    ASSERT_TRUE(testing_support::ConnectFtpPeer(r, *source_).Ok);
    Settings(r, target_->Pass());
    testing_support::RunSteps(r, c.steps);
    for (const std::string& name : c.copied) {
      EXPECT_EQ(TTempDir::ReadFile(TargetPath(name)), TTempDir::ReadFile(SourcePath(name))) << name;
    }
    for (const std::string& name : c.absent) EXPECT_FALSE(fs::exists(TargetPath(name))) << name;
    const std::string output = r.Output();
    for (const std::string& text : c.says) EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    // Both sessions are in step: no late reply answers the next command.
    EXPECT_EQ(r.Do("REMOTE-CD /"), "ok") << r.Output();
  }
}

TEST_P(ServerCopyTest, WrongReceivingPasswordCopiesNothing) {
  ASSERT_TRUE(source_->Started()) << source_->Error();
  ASSERT_TRUE(target_->Started()) << target_->Error();
  TCommandRunner r;
  ASSERT_TRUE(testing_support::ConnectFtpPeer(r, *source_).Ok);
  Settings(r, "wrong-password");
  EXPECT_EQ(r.Do("SENDSERVERTOSERVER *.bin"), "failed");
  EXPECT_TRUE(fs::is_empty(targetDir_.Str() + "/data/in"));
  const std::string output = r.Output();
  EXPECT_NE(output.find("---> Error: Receiving server: Unable to Connect."), std::string::npos) << output;
  EXPECT_EQ(output.find("Queueing"), std::string::npos) << output;
  // The sending session was left alone.
  EXPECT_EQ(r.Do("REMOTE-CD /"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Peers, ServerCopyTest, testing::ValuesIn(TFtpPeer::Names()),
                         testing_support::PeerTestName());

}  // namespace
