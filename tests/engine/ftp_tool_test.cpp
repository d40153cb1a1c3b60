// corvane-ftp as users run it: its ftp:// URLs (a table of parses and refusals), its usage
// errors, then the built program against the fake server (the exact commands a URL's escapes
// turn into; a transfer cut or stalled; Ctrl-C) and against real servers (get, put and ls in
// passive and active mode, a wrong password, a missing file). Every failure is a non-zero exit
// with one line on standard error, and a failed get leaves the local folder as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/ftp_url.h"
#include "test_support/fake_ftp.h"
#include "test_support/ftp_peer.h"
#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

// GCC 12 warns about members a designated initializer leaves to their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using testing_support::TFakeFtp;
using testing_support::TFtpPeer;
using testing_support::TProgramResult;
using testing_support::TTempDir;
namespace fs = std::filesystem;

namespace {

std::string ToolPath() { return testing_support::BuiltProgram("corvane-ftp"); }

TProgramResult RunTool(std::vector<std::string> args, const std::string& cwd = "/") {
  args.insert(args.begin(), ToolPath());
  return testing_support::RunProgram(args, cwd);
}

// A failure's report: exactly one line, holding `part`.
void ExpectOneErrorLine(const TProgramResult& run, const std::string& part) {
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(!run.err.empty() && run.err.back() == '\n') << run.err;
  EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string WithoutCr(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace

// --- URLs ------------------------------------------------------------------------------------

TEST(FtpUrl, ParsesEveryPart) {
  struct TCase {
    std::string name, url;
    bool hasUser;
    std::string user, password, host;
    int port;
    std::string path, directory, fileName;
  };
  const std::vector<TCase> cases = {
      {"all parts", "ftp://anna:secret@example.org:2121/pub/a.txt", true, "anna", "secret",
       "example.org", 2121, "pub/a.txt", "pub", "a.txt"},
      {"no user, no path, scheme in capitals", "FTP://host", false, "", "", "host", 21, "", "", ""},
      {"root folder", "ftp://host/", false, "", "", "host", 21, "", "", ""},
      {"escapes decoded", "ftp://an%40na:p%3Aw%20d@h/dir%20x/f%25.bin", true, "an@na", "p:w d", "h",
       21, "dir x/f%.bin", "dir x", "f%.bin"},
      {"last @ ends the user part", "ftp://u:p@ss@h/x", true, "u", "p@ss", "h", 21, "x", "", "x"},
      {"user without password", "ftp://u@h/x", true, "u", "", "h", 21, "x", "", "x"},
      {"%2F makes the path absolute", "ftp://h/%2Fetc/passwd", false, "", "", "h", 21,
       "/etc/passwd", "/etc", "passwd"},
      {"file in the root", "ftp://h//x", false, "", "", "h", 21, "/x", "/", "x"},
      {"folder only", "ftp://h/dir/sub/", false, "", "", "h", 21, "dir/sub/", "dir/sub", ""},
      {"IPv6 address", "ftp://[::1]:2121/a", false, "", "", "::1", 2121, "a", "", "a"},
      {"empty port", "ftp://h:/a", false, "", "", "h", 21, "a", "", "a"},
      {"bytes above 127 kept", "ftp://h/caf%C3%A9", false, "", "", "h", 21, "caf\xC3\xA9", "",
       "caf\xC3\xA9"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = engine::ParseFtpUrl(c.url);
    ASSERT_TRUE(parsed.Ok()) << parsed.Error().Message;
    const engine::TFtpUrl& u = parsed.Value();
    EXPECT_EQ(u.HasUser, c.hasUser);
    EXPECT_EQ(u.User, c.user);
    EXPECT_EQ(u.Password, c.password);
    EXPECT_EQ(u.Host, c.host);
    EXPECT_EQ(u.Port, c.port);
    EXPECT_EQ(u.Path, c.path);
    EXPECT_EQ(u.Directory, c.directory);
    EXPECT_EQ(u.FileName, c.fileName);
  }
}

TEST(FtpUrl, RefusesMalformedAndUnsafe) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://h/a", "scheme http is not supported"},
      {"ftps://h/a", "scheme ftps is not supported"},
      {"h/a", "not an ftp:// URL"},
      {"ftp://h/a%0Ab", "the path holds a CR, LF or NUL"},
      {"ftp://h/a%0db", "the path holds a CR, LF or NUL"},
      {"ftp://u:p%0d@h/a", "the password holds a CR, LF or NUL"},
      {"ftp://u%00:p@h/a", "the user name holds a CR, LF or NUL"},
      {"ftp://h/a%2", "bad percent-escape in the path"},
      {"ftp://h/a%zz", "bad percent-escape in the path"},
      {"ftp://h/a%", "bad percent-escape in the path"},
      {"ftp://u:%g0@h/a", "bad percent-escape in the password"},
      {"ftp://h:0/a", "port"},
      {"ftp://h:65536/a", "port"},
      {"ftp://h:21x/a", "port"},
      {"ftp:///a", "no host"},
      {"ftp://u:p@/a", "no host"},
      {"ftp://:p@h/a", "empty user name"},
      {"ftp://[::1/a", "unclosed ["},
      {"ftp://h h/a", "bad character in the host"},
  };
  for (const auto& [url, message] : cases) {
    SCOPED_TRACE(url);
    const auto parsed = engine::ParseFtpUrl(url);
    ASSERT_FALSE(parsed.Ok());
    EXPECT_NE(parsed.Error().Message.find(message), std::string::npos) << parsed.Error().Message;
  }
}

// --- The program's arguments -------------------------------------------------------------------

TEST(FtpTool, UsageErrorsExitTwoWithOneLine) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "no command"},
      {{"--passive", "ls", "ftp://h/"}, "unknown option --passive"},
      {{"--reply-timeout", "0", "ls", "ftp://h/"}, "--reply-timeout"},
      {{"--reply-timeout", "x", "ls", "ftp://h/"}, "--reply-timeout"},
      {{"--reply-timeout"}, "--reply-timeout"},
      {{"mget", "ftp://h/a"}, "unknown command mget"},
      {{"get", "ftp://h/a"}, "get wants URL LOCAL"},
      {{"put", "a", "ftp://h/a", "b"}, "put wants LOCAL URL"},
      {{"ls"}, "ls wants URL"},
      {{"get", "http://h/a", "a"}, "scheme http is not supported"},
      {{"get", "ftp://h/dir/", "a"}, "the path names no file"},
      {{"get", "ftp://h/a", "a", "ftp://u@h/b", "b"}, "the same server and login"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    const TProgramResult run = RunTool(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    ExpectOneErrorLine(run, message);
  }
  const TProgramResult help = RunTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: corvane-ftp", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const TProgramResult version = RunTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("corvane-ftp ", 0), 0u) << version.out;
}

// --- Against the fake server -------------------------------------------------------------------

TEST(FtpTool, FakeServerCommandsAndFaults) {
  const std::string login =
      "< 220 fake ready\n> USER *\n< 331 Password\n> PASS *\n< 230 In\n> SYST\n"
      "< 215 UNIX Type: L8\n> FEAT\n< 500 FEAT not understood\n> REST 0\n< 350 Restarting at 0\n> REST 0\n< 350 Restarting at 0\n"
      "> PWD\n< 257 \"/home\" is the current directory\n";
  const std::string retr =
      "> TYPE I\n< 200 Binary\n> PASV\npasv\n> RETR a.bin\n< 150 Here it comes\n";
  const std::string kOld = "old content";
  struct TCase {
    std::string name;
    std::string script;  // after the login
    std::vector<std::string> options;
    std::string url;  // after ftp://...:PORT
    bool existing = false;
    int exitCode = 1;
    std::string error;  // part of the one line
    std::optional<std::string> after;
    std::vector<std::string> commands;  // after the login's, when given
  };
  const std::vector<TCase> cases = {
      {.name = "escapes decoded into the commands, anonymous login",
       .script = "> CWD dir x\n< 250 Ok\n> PWD\n< 257 \"/home/dir x\"\n" + retr +
                 "data bytes 5000\ndata close\n< 226 Done\n",
       .url = "/dir%20x/a.bin",
       .exitCode = 0,
       .after = TFakeFtp::PatternBytes(5000),
       .commands = {"USER anonymous", "PASS guest@example.com", "SYST", "FEAT", "REST 0", "REST 0", "PWD",
                    "CWD dir x", "PWD", "TYPE I", "PASV", "RETR a.bin", "QUIT"}},
      {.name = "a refused CWD names the server's reply",
       .script = "> CWD gone\n< 550 No such folder\n",
       .url = "/gone/a.bin",
       .existing = true,
       .error = "550 No such folder",
       .after = kOld},
      {.name = "a reply split over two reads, with a control character",
       .script = "> CWD gone\n<< 55\npause 0.2\n< 0 No such\\x1b[1m folder\n",
       .url = "/gone/a.bin",
       .error = "gone/a.bin: Access denied or file not found: 550 No such?[1m folder"},
      {.name = "data closed early, 426 follows: old file kept",
       .script = retr + "data bytes 2000\ndata close\n< 426 Connection closed; aborted\n",
       .url = "/a.bin",
       .existing = true,
       .error = "426 Connection closed; aborted",
       .after = kOld},
      {.name = "data closed early, none created",
       .script = retr + "data bytes 2000\ndata close\n< 426 Connection closed; aborted\n",
       .url = "/a.bin",
       .error = "426 Connection closed; aborted"},
      {.name = "data connection reset mid-transfer, 426 follows",
       .script = retr + "data bytes 2000\ndata reset\n< 426 Connection reset; transfer aborted\n",
       .url = "/a.bin",
       .existing = true,
       .error = "426 Connection reset; transfer aborted",
       .after = kOld},
      {.name = "data stalls past the reply time-out",
       .script = retr + "data bytes 2000\nhang\n",
       .options = {"--reply-timeout", "1"},
       .url = "/a.bin",
       .existing = true,
       .error = "Connection timed out",
       .after = kOld},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    const fs::path local = dir.Path() / "local";
    fs::create_directories(local);
    if (c.existing) dir.WriteFile("local/a.bin", kOld);
    TFakeFtp server(login + c.script);
    ASSERT_TRUE(server.Started()) << server.Error();
    std::vector<std::string> args = c.options;
    for (const std::string& word :
         {std::string("get"), "ftp://127.0.0.1:" + std::to_string(server.Port()) + c.url,
          (local / "a.bin").string()}) {
      args.push_back(word);
    }
    const TProgramResult run = RunTool(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(run.err, "");
    } else {
      ExpectOneErrorLine(run, c.error);
    }
    // The target as expected, and never a temporary file beside it.
    if (c.after) {
      EXPECT_EQ(Names(local), std::vector<std::string>{"a.bin"});
      EXPECT_TRUE(TTempDir::ReadFile((local / "a.bin").string()) == *c.after);
    } else {
      EXPECT_EQ(Names(local), std::vector<std::string>{});
    }
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
    if (!c.commands.empty()) {
      EXPECT_EQ(server.Commands(), c.commands);
    }
  }
}

// Ctrl-C during a get: the partial temporary file goes, the old file stays, one line says so.
TEST(FtpTool, InterruptedGetKeepsTheOldFile) {
  TTempDir dir;
  const fs::path local = dir.Path() / "local";
  fs::create_directories(local);
  dir.WriteFile("local/a.bin", "old");
  TFakeFtp server(
      "< 220 fake ready\n> USER *\n< 331 Password\n> PASS *\n< 230 In\n> SYST\n< 215 UNIX\n"
      "> FEAT\n< 500 FEAT not understood\n> REST 0\n< 350 Ok\n> REST 0\n< 350 Ok\n> PWD\n< 257 \"/\"\n> TYPE I\n< 200 Binary\n"
      "> PASV\npasv\n> RETR a.bin\n< 150 Here it comes\ndata bytes 2000\nhang\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  const std::string out = (dir.Path() / "out.txt").string();
  const int pid = testing_support::StartProgram(
      {ToolPath(), "get", "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/a.bin", "a.bin"},
      local.string(), out);
  // Until the transfer has begun: a temporary file beside the old one.
  for (int i = 0; i < 600 && Names(local).size() < 2; ++i) usleep(50000);
  ASSERT_EQ(Names(local).size(), 2u);
  kill(pid, SIGINT);
  EXPECT_EQ(testing_support::WaitProgram(pid, 30), 1);
  EXPECT_EQ(TTempDir::ReadFile(out), "corvane-ftp: a.bin: interrupted\n");
  EXPECT_EQ(Names(local), std::vector<std::string>{"a.bin"});
  EXPECT_EQ(TTempDir::ReadFile((local / "a.bin").string()), "old");
}

// --- Against real servers ------------------------------------------------------------------------

class FtpToolPeer : public testing::TestWithParam<std::string> {};

TEST_P(FtpToolPeer, GetPutAndListInBothModes) {
  TTempDir dir;
  const fs::path data = dir.Path() / "data";
  const fs::path local = dir.Path() / "local";
  fs::create_directories(data / "sub" / "deeper");
  fs::create_directories(local);
  const std::string bytes = TFakeFtp::PatternBytes(3 * 1024 * 1024 + 5);
  dir.WriteFile("data/sub/data.bin", bytes);
  dir.WriteFile("data/text.txt", "one\ntwo\n");
  const std::string source = dir.WriteFile("local/source.bin", bytes.substr(1000));
  dir.WriteFile("local/old.bin", "old");
  TFtpPeer server(GetParam(), data.string());
  ASSERT_TRUE(server.Started()) << server.Error();
  const std::string url = server.Url();  // ends with "/"
  const std::string badLogin =
      "ftp://" + server.User() + ":wrong@127.0.0.1:" + std::to_string(server.Port()) + "/text.txt";
  const std::string sourceName = source;

  struct TCase {
    std::string name;
    std::vector<std::string> args;  // "@" stands for the server's URL
    int exitCode = 0;
    std::string error;                 // part of the one line
    std::string file;                  // local (get) or data (put) file to check, "" when none
    std::optional<std::string> bytes;  // its content; nullopt: it must not exist
  };
  const std::vector<TCase> cases = {
      {"get passive", {"get", "@sub/data.bin", "local/p.bin"}, 0, "", "local/p.bin", bytes},
      {"get active",
       {"--active", "get", "@sub/data.bin", "local/a.bin"},
       0,
       "",
       "local/a.bin",
       bytes},
      {"get replaces an existing file",
       {"get", "@sub/data.bin", "local/old.bin"},
       0,
       "",
       "local/old.bin",
       bytes},
      {"put passive",
       {"put", sourceName, "@sub/up-p.bin"},
       0,
       "",
       "data/sub/up-p.bin",
       bytes.substr(1000)},
      {"put active, name from the local file",
       {"--active", "put", sourceName, "@"},
       0,
       "",
       "data/source.bin",
       bytes.substr(1000)},
      {"missing file keeps the local one",
       {"get", "@sub/missing.bin", "local/a.bin"},
       1,
       "550",
       "local/a.bin",
       bytes},
      {"missing file creates none",
       {"get", "@missing.bin", "local/none.bin"},
       1,
       "550",
       "local/none.bin",
       std::nullopt},
      {"missing folder",
       {"--active", "get", "@nowhere/data.bin", "local/none.bin"},
       1,
       "550",
       "local/none.bin",
       std::nullopt},
      {"wrong password",
       {"get", badLogin, "local/none.bin"},
       1,
       "530",
       "local/none.bin",
       std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    for (const std::string& a : c.args)
      args.push_back(a.rfind('@', 0) == 0 ? url + a.substr(1) : a);
    const TProgramResult run = RunTool(args, dir.Str());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.out, "");
    if (c.exitCode == 0) {
      EXPECT_EQ(run.err, "");
    } else {
      ExpectOneErrorLine(run, c.error);
    }
    const std::string path = (dir.Path() / c.file).string();
    if (c.bytes) {
      EXPECT_TRUE(TTempDir::ReadFile(path) == *c.bytes) << "size " << fs::file_size(path);
    } else {
      EXPECT_FALSE(fs::exists(path));
    }
  }
  // Only what the cases asked for: no temporary file left behind by any get.
  EXPECT_EQ(Names(local), (std::vector<std::string>{"a.bin", "old.bin", "p.bin", "source.bin"}));

  // Several files in one session, back and forth between folders: a missing one is named in
  // its line and the others arrive.
  const TProgramResult several =
      RunTool({"get", url + "sub/data.bin", "local/m1.bin", url + "text.txt", "local/m2.txt",
               url + "missing.bin", "local/m3.bin", url + "sub/data.bin", "local/m4.bin"},
              dir.Str());
  EXPECT_EQ(several.exitCode, 1);
  ExpectOneErrorLine(several, "missing.bin: ");
  EXPECT_NE(several.err.find("550"), std::string::npos) << several.err;
  EXPECT_TRUE(TTempDir::ReadFile((local / "m1.bin").string()) == bytes);
  EXPECT_EQ(TTempDir::ReadFile((local / "m2.txt").string()), "one\ntwo\n");
  EXPECT_FALSE(fs::exists(local / "m3.bin"));
  EXPECT_TRUE(TTempDir::ReadFile((local / "m4.bin").string()) == bytes);

  // ASCII: whatever the server does with line ends, the lines arrive.
  const TProgramResult ascii =
      RunTool({"--ascii", "get", url + "text.txt", "local/t.txt"}, dir.Str());
  EXPECT_EQ(ascii.exitCode, 0) << ascii.err;
  EXPECT_EQ(WithoutCr(TTempDir::ReadFile((local / "t.txt").string())), "one\ntwo\n");

  for (const char* mode : {"--reply-timeout", "--active"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args = {mode};
    if (std::string(mode) == "--reply-timeout") args.push_back("30");
    args.push_back("ls");
    args.push_back(url + "sub/");
    const TProgramResult ls = RunTool(args);
    EXPECT_EQ(ls.exitCode, 0) << ls.err;
    EXPECT_EQ(ls.err, "");
    // Folders first, then files; the dates are the server's.
    EXPECT_EQ(ls.out.rfind("ok\tdeeper\t1\t", 0), 0u) << ls.out;
    EXPECT_NE(ls.out.find("\nok\tdata.bin\t0\t" + std::to_string(bytes.size()) + "\t"),
              std::string::npos)
        << ls.out;
    EXPECT_NE(ls.out.find("\nok\tup-p.bin\t0\t"), std::string::npos) << ls.out;
    EXPECT_EQ(std::count(ls.out.begin(), ls.out.end(), '\n'), 3) << ls.out;
  }
  const TProgramResult missing = RunTool({"ls", url + "nowhere/"});
  EXPECT_EQ(missing.exitCode, 1);
  ExpectOneErrorLine(missing, "550");
  EXPECT_TRUE(server.Stop()) << server.Error();
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpToolPeer, testing::Values("vsftpd", "pure-ftpd"),
                         [](const auto& p) {
                           std::string name = p.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });
