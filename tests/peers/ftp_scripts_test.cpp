// Whole FTP jobs through the built corvane, headless, against each real server: every
// tests/ftp_scripts/NAME.ftp runs once per server with a fresh copy of tests/ftp_scripts/server
// as the server's folder and of tests/ftp_scripts/local as its working folder. The script gets
// the server's address, port, user and password as parameters 1 to 4. NAME.expect holds:
//   # exit: 3            the expected exit code (default 0)
//   # server: path       a file that must be on the server afterwards (path relative to its
//   # local: path        folder; "path=text" also checks the content), or on the local side
//   # gone-server: path  a file that must not be there any more (also gone-local)
//   # same: local server the two files hold the same bytes
//   ("\n" and "\r" in an expected content stand for LF and CR)
//   CHECK ...            the lines of the history file that hold "CHECK", in order
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "test_support/ftp_peer.h"
#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::TFtpPeer;
using testing_support::TTempDir;

namespace {

const fs::path kCases = fs::path(CORVANE_SOURCE_DIR) / "tests" / "ftp_scripts";

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'r')) {
      out += text[++i] == 'n' ? '\n' : '\r';
    } else {
      out += text[i];
    }
  }
  return out;
}

struct TFileCheck {
  std::string side;  // "server" or "local"
  std::string path;
  bool present = true;
  std::optional<std::string> content;
};

struct TExpectation {
  int exitCode = 0;
  std::vector<TFileCheck> files;
  std::vector<std::pair<std::string, std::string>> same;  // local path, server path
  std::string checks;
};

TExpectation ReadExpectation(const fs::path& file) {
  TExpectation e;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# exit:", 0) == 0) {
      e.exitCode = std::stoi(line.substr(7));
      continue;
    }
    if (line.rfind("# same: ", 0) == 0) {
      std::istringstream words(line.substr(8));
      std::string local, server;
      words >> local >> server;
      e.same.emplace_back(local, server);
      continue;
    }
    bool matched = false;
    for (const char* side : {"server", "local"}) {
      for (const bool present : {true, false}) {
        const std::string key = std::string("# ") + (present ? "" : "gone-") + side + ": ";
        if (line.rfind(key, 0) != 0) continue;
        TFileCheck check{.side = side, .path = line.substr(key.size()), .present = present, .content = {}};
        if (const size_t eq = check.path.find('='); eq != std::string::npos) {
          check.content = Unescape(check.path.substr(eq + 1));
          check.path.resize(eq);
        }
        e.files.push_back(check);
        matched = true;
      }
    }
    if (!matched && !line.empty() && line[0] != '#') e.checks += line + "\n";
  }
  return e;
}

std::string CheckLines(const std::string& history) {
  std::istringstream in(history);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t at = line.find("CHECK");
    if (at != std::string::npos && line.find("LOG ") == std::string::npos) out += line.substr(at) + "\n";
  }
  return out;
}

struct TCase {
  std::string script, server;
};

std::vector<TCase> Cases() {
  std::vector<std::string> scripts;
  for (const auto& entry : fs::directory_iterator(kCases))
    if (entry.path().extension() == ".ftp") scripts.push_back(entry.path().stem().string());
  std::sort(scripts.begin(), scripts.end());
  std::vector<TCase> cases;
  for (const std::string& s : scripts)
    for (const std::string& server : TFtpPeer::Names()) cases.push_back({s, server});
  return cases;
}

class FtpScript : public testing::TestWithParam<TCase> {};

}  // namespace

TEST_P(FtpScript, RunsAsExpected) {
  const TCase& c = GetParam();
  TTempDir serverDir, localDir;
  fs::copy(kCases / "server", serverDir.Path(), fs::copy_options::recursive);
  fs::copy(kCases / "local", localDir.Path(), fs::copy_options::recursive);
  fs::copy_file(kCases / (c.script + ".ftp"), localDir.Path() / (c.script + ".ftp"));
  TFtpPeer server(c.server, serverDir.Str());
  ASSERT_TRUE(server.Started()) << server.Error();

  const TExpectation want = ReadExpectation(kCases / (c.script + ".expect"));
  const auto result = testing_support::RunProgram(
      {testing_support::BuiltProgram("corvane"), c.script + ".ftp", "127.0.0.1", std::to_string(server.Port()),
       server.User(), server.Pass()},
      localDir.Str());
  const std::string history = TTempDir::ReadFile(localDir.Str() + "/" + c.script + ".History.txt");
  EXPECT_EQ(result.exitCode, want.exitCode) << result.err << history;
  EXPECT_EQ(CheckLines(history), want.checks) << history;
  for (const TFileCheck& f : want.files) {
    const fs::path path = (f.side == "server" ? serverDir.Path() : localDir.Path()) / f.path;
    EXPECT_EQ(fs::exists(path), f.present) << f.side << ": " << f.path << "\n" << history;
    if (f.present && f.content && fs::exists(path)) {
      EXPECT_EQ(TTempDir::ReadFile(path.string()), *f.content) << f.path;
    }
  }
  for (const auto& [local, remote] : want.same) {
    EXPECT_EQ(TTempDir::ReadFile((localDir.Path() / local).string()), TTempDir::ReadFile((serverDir.Path() / remote).string()))
        << local << " and " << remote;
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpScript, testing::ValuesIn(Cases()), [](const testing::TestParamInfo<TCase>& p) {
  std::string name = p.param.script + "_" + p.param.server;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});
