// Transfers cut part way, as one table: a drop at ten offsets x GET/SEND x plain/resume, each
// through the fault proxy (tests/fake_ftp/fault_proxy.py) in front of vsftpd. Every attempt
// either completes byte-identical or fails with Success false and an error line naming the
// file; a plain GET over an existing file keeps the old content and leaves nothing
// half-written; a resumed file holds only the right bytes and, continued, ends identical.
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/fault_proxy.h"
#include "test_support/ftp_peer.h"
#include "test_support/temp_dir.h"
#include "command_runner.h"

using testing_support::TCommandRunner;
using testing_support::TFaultProxy;
using testing_support::TFtpPeer;
using testing_support::TProxyFault;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

using TData = TProxyFault::TData;
using TControl = TProxyFault::TControl;

// Bytes that never repeat in a period a misplaced offset could hide in.
std::string NonRepeatingBytes(size_t count) {
  std::mt19937 random(20240611);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

const std::string kFile = NonRepeatingBytes(1024 * 1024 + 123);
const std::string kOld = "the old content\n";

// Where a transfer is cut (a byte of the file) and how: each offset has its own way, so that
// both data ends (FIN, RST) and both control outcomes (426, the session gone) meet every
// region of the file: the first bytes, inside the first read, the 64 KiB and 256 KiB
// buffer edges, the last byte.
struct TDrop {
  std::int64_t offset;
  TData data;
  TControl control;
};
const std::vector<TDrop> kDrops = {
    {0, TData::Close, TControl::Reply426},
    {1, TData::Reset, TControl::Drop},
    {4096, TData::Close, TControl::Drop},
    {30000, TData::Reset, TControl::Reply426},
    {65535, TData::Close, TControl::Reply426},
    {65536, TData::Reset, TControl::Drop},
    {65537, TData::Close, TControl::Drop},
    {262143, TData::Reset, TControl::Reply426},
    {262144, TData::Close, TControl::Reply426},
    {static_cast<std::int64_t>(kFile.size()) - 1, TData::Close, TControl::Drop},
};

struct TFaultCase {
  bool send;    // SEND family, else GET family
  bool resume;  // RESUME-GET / RESUME-SEND, continuing a partial of half the offset
  TDrop drop;
};

std::string Name(const TFaultCase& c) {
  return std::string(c.resume ? "RESUME-" : "") + (c.send ? "SEND" : "GET") + " cut at " +
         std::to_string(c.drop.offset) + (c.drop.data == TData::Reset ? " RST" : " FIN") +
         (c.drop.control == TControl::Drop ? " session lost" : " 426");
}

std::vector<TFaultCase> Cases() {
  std::vector<TFaultCase> cases;
  for (const TDrop& drop : kDrops) {
    for (const bool send : {false, true}) {
      for (const bool resume : {false, true}) cases.push_back({send, resume, drop});
    }
  }
  return cases;
}

// The file's bytes are all right as far as they go.
bool IsPrefix(const std::string& bytes) { return kFile.compare(0, bytes.size(), bytes) == 0; }

std::string Describe(const std::string& bytes) {
  if (bytes == kFile) return "the whole file";
  return std::to_string(bytes.size()) + " bytes" + (IsPrefix(bytes) ? ", a prefix" : ", not a prefix") +
         (bytes == kOld ? " (the old content)" : "");
}

// A transcript line "---> Error ..." or "---> ... FAILED ..." that names the file (the line
// announcing the transfer names it too).
bool HasErrorLineNaming(const std::string& transcript, const std::string& name) {
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    const size_t arrow = line.find("---> ");
    if (arrow == std::string::npos || line.find(name, arrow) == std::string::npos) continue;
    if (line.find("Error", arrow) != std::string::npos || line.find("FAILED", arrow) != std::string::npos)
      return true;
  }
  return false;
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class TransferFaults : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TTempDir;
    fs::create_directories(dir_->Path() / "data");
    server_ = new TFtpPeer("vsftpd", (dir_->Path() / "data").string());
  }
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
  }

  // A file in the server's folder, owned by the server's user so that it may continue it.
  static void PutRemote(const std::string& bytes) {
    const std::string path = dir_->WriteFile("data/f.bin", bytes);
    if (const passwd* user = getpwnam(server_->User().c_str()); user != nullptr) {
      EXPECT_EQ(chown(path.c_str(), user->pw_uid, user->pw_gid), 0);
    }
  }
  static std::vector<std::string> Run(const TFaultCase& c);
  static std::string Remote() { return TTempDir::ReadFile((dir_->Path() / "data/f.bin").string()); }

  static TTempDir* dir_;
  static TFtpPeer* server_;
};

TTempDir* TransferFaults::dir_ = nullptr;
TFtpPeer* TransferFaults::server_ = nullptr;

// Runs one case to its end; what went wrong, in words (empty when nothing did).
std::vector<std::string> TransferFaults::Run(const TFaultCase& c) {
  std::vector<std::string> problems;
  const auto problem = [&](const std::string& text) { problems.push_back(text); };
  const std::int64_t partial = c.resume ? c.drop.offset / 2 : 0;
  // The proxy counts the bytes of the data connection, which starts at the resume offset.
  TFaultProxy proxy(server_->Port(), {.command = c.send ? "STOR *|APPE *" : "RETR *",
                                      .after = c.drop.offset - partial,
                                      .data = c.drop.data,
                                      .control = c.drop.control});
  if (!proxy.Started()) return {proxy.Error()};
  TCommandRunner r;
  const fs::path local = r.dir.Path() / "f.bin";
  // The destination before the first attempt: an older file (plain GET), a partial copy
  // (resume), nothing (plain SEND).
  if (c.send) {
    r.dir.WriteFile("f.bin", kFile);
    fs::remove(dir_->Path() / "data/f.bin");
    if (partial > 0) PutRemote(kFile.substr(0, partial));
  } else {
    PutRemote(kFile);
    if (!c.resume) r.dir.WriteFile("f.bin", kOld);
    if (partial > 0) r.dir.WriteFile("f.bin", kFile.substr(0, partial));
  }
  testing_support::RunSteps(r, {{"HOST=127.0.0.1", "ok"},
                                {"PORT=" + std::to_string(proxy.Port()), "ok"},
                                {"USER=" + server_->User(), "ok"},
                                {"PASSWORD=" + server_->Pass(), "ok"},
                                {"TIMEOUT=10", "ok"},
                                {"PASSIVEON", "ok"},
                                {"BINARY", "ok"}});
  const std::string command = std::string(c.resume ? "RESUME-" : "") + (c.send ? "SEND" : "GET") + " f.bin";
  const auto destination = [&] { return c.send ? Remote() : TTempDir::ReadFile(local.string()); };

  // The local folder as it must stay: the target, and nothing beside it.
  std::vector<std::string> localFiles = FilesIn(r.dir.Path());
  if (!fs::exists(local)) localFiles.push_back("f.bin");
  std::sort(localFiles.begin(), localFiles.end());
  // Attempts until one succeeds, as a script would retry; the proxy cuts only the first.
  bool done = false;
  for (int attempt = 1; attempt <= 3 && !done; ++attempt) {
    const std::string at = "attempt " + std::to_string(attempt) + ": ";
    if (r.Do("CONNECT") != "ok") return {at + "CONNECT failed\n" + r.Output() + proxy.Log()};
    const size_t before = r.Output().size();
    const std::string result = r.Do(command);
    const std::string said = r.Output().substr(before);
    const std::string now = destination();
    if (!proxy.Cut()) problem(at + "the proxy did not cut\n" + proxy.Log());
    if (result == "ok") {
      if (now != kFile) problem(at + "Success true with " + Describe(now) + "\n" + said);
      done = true;
      continue;
    }
    if (result != "failed") problem(at + result);
    if (!HasErrorLineNaming(said, "f.bin")) problem(at + "no error line naming the file:\n" + said);
    if (!c.send && !c.resume && now != kOld) problem(at + "the old file now holds " + Describe(now));
    // A partial may be continued, so it must hold only the file's own bytes.
    if (c.resume && !IsPrefix(now)) problem(at + "the partial holds " + Describe(now));
    // Nothing half-written beside the target.
    std::vector<std::string> files = FilesIn(r.dir.Path());
    if (!fs::exists(local)) files.push_back("f.bin");  // a resume may start over
    std::sort(files.begin(), files.end());
    if (files != localFiles) problem(at + "a file was left beside the target");
  }
  if (!done) problem(command + " never succeeded\n" + r.Output());
  if (destination() != kFile) problem("in the end " + Describe(destination()));
  r.Do("DISCONNECT");
  return problems;
}

TEST_F(TransferFaults, EveryCutIsReportedOrWholeAndResumeEndsIdentical) {
  ASSERT_TRUE(server_->Started()) << server_->Error();
  for (const TFaultCase& c : Cases()) {
    std::string text;
    for (const std::string& p : Run(c)) text += "  " + p + "\n";
    EXPECT_TRUE(text.empty()) << Name(c) << ":\n" << text;
  }
}

}  // namespace
