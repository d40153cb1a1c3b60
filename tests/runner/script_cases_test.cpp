// Whole scripts through the built corvane, headless: each tests/scripts/NAME.ftp runs in a
// temporary folder (with every other file of tests/scripts beside it) and its history file,
// exit code and standard output are compared with NAME.expect:
//   # args: a b        script parameters (optional; <DIR> is the temporary folder)
//   # exit: 3          expected exit code (default 0)
//   # stdout: history  standard output equals the history file (default), or "ignore"
//   # history: none    no history file is left (SKIPLOGGING)
//   followed by the expected history lines without their "            |" prefix; dates read
//   <DATE>, the version <VERSION> and the temporary folder <DIR>.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/text.h"
#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::TTempDir;

namespace {

const fs::path kCases = fs::path(CORVANE_SOURCE_DIR) / "tests" / "scripts";

struct TExpectation {
  std::vector<std::string> args;
  int exitCode = 0;
  bool stdoutIsHistory = true;
  bool historyKept = true;
  std::string history;
};

TExpectation ReadExpectation(const fs::path& file) {
  TExpectation e;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("# args:", 0) == 0) {
      std::istringstream words(line.substr(7));
      for (std::string w; words >> w;) e.args.push_back(w);
    } else if (line.rfind("# exit:", 0) == 0) {
      e.exitCode = std::stoi(line.substr(7));
    } else if (line.rfind("# stdout: ignore", 0) == 0) {
      e.stdoutIsHistory = false;
    } else if (line.rfind("# history: none", 0) == 0) {
      e.historyKept = false;
    } else {
      e.history += line + "\n";
    }
  }
  return e;
}

// History bytes to the comparable form: prefix stripped, CR LF to LF, variable parts named.
std::string Normalize(std::string text, const std::string& dir) {
  text = support::ReplaceText(text, "\r\n", "\n");
  text = support::ReplaceText(text, dir, "<DIR>");
  text = std::regex_replace(text, std::regex(R"(\d{4}-\d\d-\d\d)"), "<DATE>");
  text = std::regex_replace(text, std::regex(R"(\(V:[0-9.]+\))"), "(V:<VERSION>)");
  text = std::regex_replace(text, std::regex("(^|\n)            \\|"), "$1");
  return text;
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kCases))
    if (entry.path().extension() == ".ftp" && fs::exists(fs::path(entry.path()).replace_extension(".expect")))
      names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ScriptCase : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ScriptCase, RunsAsExpected) {
  const std::string name = GetParam();
  TTempDir dir;
  for (const auto& entry : fs::directory_iterator(kCases))
    fs::copy_file(entry.path(), dir.Path() / entry.path().filename());
  const TExpectation want = ReadExpectation(kCases / (name + ".expect"));
  std::vector<std::string> args{testing_support::BuiltProgram("corvane"), name + ".ftp"};
  for (const std::string& a : want.args) args.push_back(support::ReplaceText(a, "<DIR>", dir.Str()));
  const auto result = testing_support::RunProgram(args, dir.Str());

  EXPECT_EQ(result.exitCode, want.exitCode) << result.err;
  const std::string historyPath = dir.Str() + "/" + name + ".History.txt";
  if (!want.historyKept) {
    EXPECT_FALSE(fs::exists(historyPath));
    EXPECT_EQ(Normalize(result.out, dir.Str()), want.history);
    return;
  }
  const std::string history = TTempDir::ReadFile(historyPath);
  EXPECT_EQ(Normalize(history, dir.Str()), want.history);
  if (want.stdoutIsHistory) {
    EXPECT_EQ(result.out, support::ReplaceText(history, "\r\n", "\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptCase, testing::ValuesIn(CaseNames()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });
