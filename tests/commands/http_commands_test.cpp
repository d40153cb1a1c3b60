// The web-fetch commands against Python's http.server (a real server, for pages, headers,
// dates and 404) and a scripted web server of our own on loopback (redirects, Content-Location,
// 500, a stalled answer, authorization, a proxy), both on ports chosen at run time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include "runner/commands/command_families.h"
#include "runner/commands/http_client.h"
#include "runner/core/runner_error.h"
#include "runner/core/script_oltavo.h"
#include "runner/ui/front_end.h"
#include "support/event_loop.h"
#include "support/wait_for.h"
#include "test_support/run_program.h"
#include "test_support/tcp_peer.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TTcpConnection;
using testing_support::TTempDir;

// A front end with no window that records each transcript line. Confirm always answers no, and the
// other callbacks are ignored.
class TRecordingFrontEnd : public runner_ui::IFrontEnd {
 public:
  bool HasWindow() const override { return false; }
  // Keeps only the text after the first '|'. With no '|', find gives npos, and npos + 1 wraps to
  // 0, so the whole line is kept.
  void TranscriptLine(const std::string& line) override { lines.push_back(line.substr(line.find('|') + 1)); }
  void TranscriptCleared() override {}
  void SetStatus(const std::string&) override {}
  void ShowStartError(const std::string&) override {}
  void Beep(int, int) override {}
  bool Confirm(const std::string&) override { return false; }
  std::vector<std::string> lines;
};

// Python's http.server serving a folder on 127.0.0.1 at a port it chose.
class TPythonWeb {
 public:
  // Port 0 lets the system choose a free port. "-u" makes the server write its log unbuffered, so
  // the poll below sees the "port N" line. The poll tries every 50 ms, up to 600 times. If the
  // line never appears, port_ stays 0, which each test checks with ASSERT_NE.
  explicit TPythonWeb(const fs::path& root) {
    const std::string log = (root.parent_path() / "http-server.log").string();
    pid_ = testing_support::StartProgram(
        {"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", root.string()},
        root.string(), log);
    const std::regex portLine(R"(port (\d+))");
    for (int i = 0; i < 600 && port_ == 0; ++i) {
      std::smatch m;
      const std::string text = TTempDir::ReadFile(log);
      if (std::regex_search(text, m, portLine)) port_ = std::stoi(m[1]);
      else usleep(50000);
    }
  }
  // SIGTERM, then WaitProgram reaps the child, so no server outlives its test.
  ~TPythonWeb() {
    kill(pid_, SIGTERM);
    testing_support::WaitProgram(pid_, 10);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Port() const { return port_; }

 private:
  int pid_ = -1;
  int port_ = 0;
};

// Builds a complete answer: the status line, the given fields, a Content-Length that matches the
// body, and Connection: close, because each connection serves one request. For example, body
// "oops" gives "Content-Length: 4".
std::string Response(const std::string& status, const std::vector<std::string>& fields, const std::string& body) {
  std::string r = "HTTP/1.1 " + status + "\r\n";
  for (const std::string& f : fields) r += f + "\r\n";
  return r + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

const std::string kPage = "<html><body>the page</body></html>";

// A scripted web server: canned answers by path, every request head recorded. It also
// answers requests in proxy form (an absolute URL), so it can stand in for a proxy.
class TCannedWeb {
 public:
  // Answers by path. /page.html carries the Last-Modified that the redirect and HTTPPORT tests
  // rely on. /nodate and /baddate give HTTPGETDATE nothing it can use.
  TCannedWeb() {
    routes_ = {
        {"/page.html", Response("200 OK", {"Last-Modified: Tue, 15 Nov 1994 08:12:31 GMT"}, kPage)},
        {"/located", Response("200 OK", {"Content-Location: /files/real-name.txt"}, "located body")},
        {"/moved", Response("302 Found", {"Location: /page.html"}, "")},
        {"/broken", Response("500 Internal Server Error", {}, "oops")},
        {"/nodate", Response("200 OK", {}, "no date")},
        {"/baddate", Response("200 OK", {"Last-Modified: some day"}, "")},
    };
  }
  // The body runs before any member is destroyed. So release_ is set before peer_ stops, and a
  // handler waiting in /stall returns at once.
  ~TCannedWeb() { release_ = true; }
  std::uint16_t Port() const { return peer_.Port(); }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }
  // Returns a copy taken under the lock, because Serve appends to the list under the same mutex.
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  void Release() { release_ = true; }

 private:
  // Reads only the request head: until the blank line, or until 64 KiB has been collected. A
  // closed connection, or no data for 30 s, ends the handler with no answer.
  void Serve(TTcpConnection& c) {
    timeval patience{30, 0};
    setsockopt(c.Fd(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      const ssize_t n = recv(c.Fd(), buffer, sizeof buffer, 0);
      if (n <= 0) return;
      head.append(buffer, static_cast<size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(head);
    }
    std::string method = head.substr(0, head.find(' '));
    std::string target = head.substr(method.size() + 1, head.find(' ', method.size() + 1) - method.size() - 1);
    if (target.rfind("http://", 0) == 0) target = target.substr(target.find('/', 7));
    std::string answer;
    // Holds the connection open for up to 3000 × 10 ms, or until release_ is set. It then closes
    // without answering, which the time-out and cancel tests need.
    if (target == "/stall") {
      for (int i = 0; i < 3000 && !release_; ++i) usleep(10000);
      return;
    } else if (target == "/secret") {
      // Only this exact Basic credential is accepted; any other request gets 401 with a Basic
      // challenge.
      answer = head.find("\r\nAuthorization: Basic dXNlcjpwdw==\r\n") != std::string::npos
                   ? Response("200 OK", {}, "welcome")
                   : Response("401 Unauthorized", {"WWW-Authenticate: Basic realm=\"x\""}, "");
    } else if (const auto route = routes_.find(target); route != routes_.end()) {
      answer = route->second;
    } else {
      answer = Response("404 Not Found", {}, "nope");
    }
    // For HEAD, the answer is cut after the blank line, so only the status and fields go out.
    if (method == "HEAD") answer = answer.substr(0, answer.find("\r\n\r\n") + 4);
    c.SendAll(answer);
    c.Close();
  }

  std::map<std::string, std::string> routes_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::atomic<bool> release_{false};
  testing_support::TTcpPeer peer_{[this](TTcpConnection& c) { Serve(c); }};  // last: stops first
};

// A runner on its own temporary folder, event loop and recording front end, with every command
// family registered.
struct TRunner {
  TTempDir dir;
  support::TEventLoop loop;
  TRecordingFrontEnd ui;
  // Declared after loop and ui because it is built from them; members are built in declaration
  // order.
  runner::TScriptOltavo runner{loop, ui, runner::TCommandLine::Parse(2, Argv()), "1"};

  // The array is static, so its pointers outlive the call that hands them to Parse as an argc of
  // 2.
  static const char* const* Argv() {
    static const char* const argv[] = {"corvane", "job.ftp", nullptr};
    return argv;
  }
  TRunner() { runner_commands::RegisterCommandFamilies(runner); }

  // Runs one statement; the Success flag it leaves.
  bool Do(const std::string& statement) {
    // Clearing the lines and presetting Success to true lets each check see only this statement's
    // lines and its own failure. An unrecognized keyword fails the test, and Do then returns true.
    ui.lines.clear();
    runner.Success = true;
    const support::TKeywordRow* row = support::RecognizeKeyword(statement);
    EXPECT_NE(row, nullptr) << statement;
    if (row != nullptr) runner.RunCommand(*row, statement);
    return runner.Success;
  }
  std::string Var(const std::string& name) { return runner.Vars().GetVar(name); }
  void Set(const std::string& name, const std::string& value) { runner.Vars().SetVar(name, value); }
  fs::path Folder(const std::string& name) {
    fs::create_directories(dir.Path() / name);
    return dir.Path() / name;
  }
  // Where HTTPGET saves when no folder is given.
  fs::path HttpFiles() { return dir.Path() / "home" / "HttpFiles"; }
};

// Sorted, so comparisons do not depend on directory order.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HttpCommands, GetSavesThePageAndReplacesTheOldFile) {
  TRunner r;
  const fs::path root = r.Folder("site");
  r.dir.WriteFile("site/report.txt", "new content");
  TPythonWeb web(root);
  ASSERT_NE(web.Port(), 0);
  const fs::path target = r.Folder("target");
  // An old copy under the same name shows that the fetch replaces it.
  r.dir.WriteFile("target/report.txt", "old");

  EXPECT_TRUE(r.Do("HTTPGET " + web.Url("/report.txt") + " " + target.string()));
  const std::string path = (target / "report.txt").string();
  EXPECT_EQ(TTempDir::ReadFile(path), "new content");
  EXPECT_EQ(r.Var("LASTHTTPFILENAME"), path);
  const std::vector<std::string> want = {"---> Retrieving content of: " + web.Url("/report.txt") + "...",
                                         "---> HTTP File retrieved and saved in: " + path};
  EXPECT_EQ(r.ui.lines, want);
  EXPECT_EQ(FileNames(target), std::vector<std::string>{"report.txt"});  // no temporary file left

  // Without a folder: HttpFiles in the home folder, made on first use. A folder named with a
  // trailing slash gets no second one.
  EXPECT_TRUE(r.Do("HTTPGET \"" + web.Url("/report.txt") + "\""));
  EXPECT_EQ(TTempDir::ReadFile((r.HttpFiles() / "report.txt").string()), "new content");
  // The trailing slash must not add a second separator, so the saved path equals the earlier one.
  EXPECT_TRUE(r.Do("HTTPGET " + web.Url("/report.txt") + " " + target.string() + "/"));
  EXPECT_EQ(r.Var("LASTHTTPFILENAME"), path);

  // A URL ending in '/' names the file after the whole URL.
  EXPECT_TRUE(r.Do("HTTPGET " + web.Url("/") + " " + target.string()));
  const std::string listing = "http___127.0.0.1_" + std::to_string(web.Port()) + "_";
  EXPECT_EQ(r.Var("LASTHTTPFILENAME"), (target / listing).string());
  // The saved file is the server's directory listing of the site folder.
  EXPECT_NE(TTempDir::ReadFile((target / listing).string()).find("report.txt"), std::string::npos);
}

TEST(HttpCommands, FailedFetchLeavesTheOldFileAlone) {
  TRunner r;
  TPythonWeb web(r.Folder("site"));
  ASSERT_NE(web.Port(), 0);
  TCannedWeb canned;
  testing_support::TRefusingPort refusing;
  const fs::path target = r.Folder("target");
  for (const std::string name : {"nothere.txt", "broken", "refused"}) r.dir.WriteFile("target/" + name, "keep");
  // Preset, to show that no failed fetch changes it.
  r.Set("LASTHTTPFILENAME", "before");

  const struct {
    std::string url;
    std::string error;  // the start of the error line
  } cases[] = {
      {web.Url("/nothere.txt"), "---> Error: 404 File not found"},
      {canned.Url("/broken"), "---> Error: 500 Internal Server Error"},
      {"http://127.0.0.1:" + std::to_string(refusing.Port()) + "/refused", "---> Error: "},
      {"ftp://127.0.0.1/file", "---> Error: Invalid URL"},
      {"http://[::1/x", "---> Error: Invalid URL"},
  };
  // Each failing case yields exactly two lines: the retrieving line and then the error.
  for (const auto& c : cases) {
    EXPECT_FALSE(r.Do("HTTPGET " + c.url + " " + target.string())) << c.url;
    ASSERT_EQ(r.ui.lines.size(), 2u) << c.url;
    EXPECT_EQ(r.ui.lines[1].rfind(c.error, 0), 0u) << r.ui.lines[1];
  }
  // No new or temporary file is left, and the old copies keep their bytes.
  EXPECT_EQ(FileNames(target), (std::vector<std::string>{"broken", "nothere.txt", "refused"}));
  for (const std::string name : {"nothere.txt", "broken", "refused"})
    EXPECT_EQ(TTempDir::ReadFile((target / name).string()), "keep") << name;
  EXPECT_EQ(r.Var("LASTHTTPFILENAME"), "before");

  // A target folder that does not exist.
  EXPECT_FALSE(r.Do("HTTPGET " + web.Url("/") + " " + (target / "none").string()));
  EXPECT_EQ(r.ui.lines.back().rfind("---> Error: Cannot write in " + (target / "none").string(), 0), 0u);
}

TEST(HttpCommands, EmptyUrlFails) {
  TRunner r;
  // No argument, only blanks, and an empty quoted URL with a folder all give the HttpGet message,
  // for HTTPGETHEADER too.
  for (const char* s : {"HTTPGET", "HTTPGETHEADER  ", "HTTPGET \"\" /tmp"}) {
    EXPECT_FALSE(r.Do(s));
    EXPECT_EQ(r.ui.lines, std::vector<std::string>{"---> Error: URL is needed with HttpGet."}) << s;
  }
  EXPECT_FALSE(r.Do("HTTPGETDATE"));
  EXPECT_EQ(r.ui.lines, std::vector<std::string>{"---> Error: URL is needed with HttpGetDate."});
  // The HttpFiles folder exists after these statements even though each of them failed.
  EXPECT_TRUE(fs::is_directory(r.HttpFiles()));
}

TEST(HttpCommands, DownloadFolderThatCannotBeMadeEndsTheStatement) {
  TRunner r;
  const std::string file = r.dir.WriteFile("plain-file", "x");
  // Pointing the home at a plain file makes the download folder impossible to create. The runner
  // error then escapes Do instead of setting Success to false.
  setenv("QUINDLE_HOME", file.c_str(), 1);
  EXPECT_THROW(r.Do("HTTPGET http://127.0.0.1:1/x"), runner::ERunnerError);
  EXPECT_THROW(r.Do("HTTPGETDATE http://127.0.0.1:1/x"), runner::ERunnerError);
}

TEST(HttpCommands, HeaderAndDateFromTheServer) {
  TRunner r;
  const fs::path root = r.Folder("site");
  const std::string page = r.dir.WriteFile("site/dated.html", kPage);
  const utimbuf stamp{784887151, 784887151};  // 1994-11-15 08:12:31 UTC
  // Python's server reports this modification time as Last-Modified.
  ASSERT_EQ(utime(page.c_str(), &stamp), 0);
  TPythonWeb web(root);
  ASSERT_NE(web.Port(), 0);

  EXPECT_TRUE(r.Do("HTTPGETDATE " + web.Url("/dated.html")));
  EXPECT_EQ(r.Var("HTTPDATE"), "1994-11-15");
  EXPECT_EQ(r.Var("HTTPTIME"), "08:12:31");
  const std::vector<std::string> dateLines = {
      "---> Getting Date for: " + web.Url("/dated.html"),
      "---> Date Result now in HTTPDATE variable: 1994-11-15, Time: 08:12:31"};
  EXPECT_EQ(r.ui.lines, dateLines);

  const fs::path target = r.Folder("headers");
  EXPECT_TRUE(r.Do("HTTPGETHEADER " + web.Url("/dated.html") + " " + target.string()));
  const std::string path = (target / "dated.html.hdr").string();
  EXPECT_EQ(r.Var("LASTHTTPHEADERFILENAME"), path);
  const std::string header = TTempDir::ReadFile(path);
  // The header file keeps the raw status line and CR LF field lines exactly as the server sent
  // them.
  EXPECT_EQ(header.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << header;
  EXPECT_NE(header.find("\r\nLast-Modified: Tue, 15 Nov 1994 08:12:31 GMT\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("\r\nContent-Length: " + std::to_string(kPage.size()) + "\r\n"), std::string::npos);
  const std::vector<std::string> headerLines = {"---> Retrieving Header of: " + web.Url("/dated.html") + "...",
                                                "---> Header retrieved and saved in: " + path};
  EXPECT_EQ(r.ui.lines, headerLines);

  // A 404 leaves no header file behind.
  EXPECT_FALSE(r.Do("HTTPGETHEADER " + web.Url("/gone.html") + " " + target.string()));
  EXPECT_EQ(r.ui.lines.back(), "---> Error: 404 File not found");
  EXPECT_FALSE(fs::exists(target / "gone.html.hdr"));
}

TEST(HttpCommands, CannedAnswers) {
  TRunner r;
  TCannedWeb web;
  const fs::path target = r.Folder("target");
  const std::string dir = " " + target.string();

  // The Content-Location field names the saved file, not the last segment of the URL.
  EXPECT_TRUE(r.Do("HTTPGET " + web.Url("/located") + dir));
  EXPECT_EQ(r.Var("LASTHTTPFILENAME"), (target / "real-name.txt").string());
  EXPECT_EQ(TTempDir::ReadFile((target / "real-name.txt").string()), "located body");
  // The header file takes the same name with ".hdr" added.
  EXPECT_TRUE(r.Do("HTTPGETHEADER " + web.Url("/located") + dir));
  EXPECT_EQ(r.Var("LASTHTTPHEADERFILENAME"), (target / "real-name.txt.hdr").string());

  // A redirect is followed; the file is named after the URL that was asked for.
  EXPECT_TRUE(r.Do("HTTPGET " + web.Url("/moved") + dir));
  EXPECT_EQ(TTempDir::ReadFile((target / "moved").string()), kPage);
  EXPECT_TRUE(r.Do("HTTPGETHEADER " + web.Url("/moved") + dir));
  const std::string header = TTempDir::ReadFile((target / "moved.hdr").string());
  EXPECT_EQ(header.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << header;  // the final answer's only
  EXPECT_EQ(header.find("302"), std::string::npos) << header;
  EXPECT_TRUE(r.Do("HTTPGETDATE " + web.Url("/moved")));
  // After the redirect, the date comes from the final page's Last-Modified.
  EXPECT_EQ(r.Var("HTTPDATE"), "1994-11-15");

  // A missing field and an unparsable one give the same error.
  for (const char* path : {"/nodate", "/baddate"}) {
    EXPECT_FALSE(r.Do(std::string("HTTPGETDATE ") + web.Url(path)));
    EXPECT_EQ(r.ui.lines.back(), "---> Error: Unable to determine date of the URL.");
  }
  EXPECT_FALSE(r.Do("HTTPGETDATE " + web.Url("/broken")));
  EXPECT_EQ(r.ui.lines.back(), "---> Error: 500 Internal Server Error");

  // Every request the canned server saw, including HEAD requests and redirects, carried the fixed
  // User-Agent field.
  for (const std::string& request : web.Requests())
    EXPECT_NE(request.find("\r\nUser-Agent: Zandrel's Oltavo\r\n"), std::string::npos) << request;
}

TEST(HttpCommands, SaveThatCannotTakePlaceLeavesNothingBehind) {
  TRunner r;
  TCannedWeb web;
  const fs::path target = r.Folder("target");
  // A directory holds the name the page would be saved under, so the save must fail. The folder
  // stays, and nothing else is added to the target.
  fs::create_directories(target / "real-name.txt" / "inside");  // a folder where the page would go
  EXPECT_FALSE(r.Do("HTTPGET " + web.Url("/located") + " " + target.string()));
  EXPECT_EQ(r.ui.lines.back().rfind("---> Error: Cannot write " + (target / "real-name.txt").string() + ": ", 0), 0u)
      << r.ui.lines.back();
  EXPECT_EQ(FileNames(target), std::vector<std::string>{"real-name.txt"});
  EXPECT_TRUE(fs::is_directory(target / "real-name.txt" / "inside"));

  // The folder is missing, so the header cannot be written; the error names the full path of the
  // header file.
  EXPECT_FALSE(r.Do("HTTPGETHEADER " + web.Url("/page.html") + " " + (target / "none").string()));
  EXPECT_EQ(r.ui.lines.back().rfind("---> Error: Cannot write " + (target / "none" / "page.html.hdr").string(), 0), 0u)
      << r.ui.lines.back();
  // Still empty, because no header was saved by this runner.
  EXPECT_EQ(r.Var("LASTHTTPHEADERFILENAME"), "");
}

TEST(HttpCommands, WebServerCredentials) {
  TRunner r;
  TCannedWeb web;
  const std::string get = "HTTPGET " + web.Url("/secret") + " " + r.Folder("t").string();
  // Without credentials, the 401 becomes the statement's error.
  EXPECT_FALSE(r.Do(get));
  EXPECT_EQ(r.ui.lines.back(), "---> Error: 401 Unauthorized");
  r.Set("HTTPUSERNAME", "user");
  r.Set("HTTPPASSWORD", "pw");
  r.Set("HTTPPROXYUSER", "proxy-user");  // the proxy's credentials never go to the web server
  EXPECT_TRUE(r.Do(get));
  EXPECT_EQ(TTempDir::ReadFile(r.Var("LASTHTTPFILENAME")), "welcome");
}

TEST(HttpCommands, ProxyFromTheScriptOnly) {
  TRunner r;
  TCannedWeb proxy;
  TPythonWeb web(r.Folder("site"));
  ASSERT_NE(web.Port(), 0);
  r.dir.WriteFile("site/direct.txt", "direct");
  const fs::path target = r.Folder("target");

  // Proxy variables of the environment are not used.
  setenv("http_proxy", proxy.Url("/").c_str(), 1);
  setenv("all_proxy", proxy.Url("/").c_str(), 1);
  EXPECT_TRUE(r.Do("HTTPGET " + web.Url("/direct.txt") + " " + target.string()));
  unsetenv("http_proxy");
  unsetenv("all_proxy");
  EXPECT_TRUE(proxy.Requests().empty());

  // Through the script's proxy, with its credentials, to an address where nothing listens.
  testing_support::TRefusingPort nowhere;
  // Nothing answers at this address, so a successful fetch proves the request went through the
  // proxy. The proxy answers proxy-form requests by their path.
  const std::string url = "http://127.0.0.1:" + std::to_string(nowhere.Port()) + "/page.html";
  r.Set("HTTPPROXY", "127.0.0.1");
  r.Set("HTTPPROXYPORT", std::to_string(proxy.Port()));
  r.Set("HTTPPROXYUSER", "pu");
  r.Set("HTTPPROXYPASSWORD", "pp");
  EXPECT_TRUE(r.Do("HTTPGET " + url + " " + target.string()));
  EXPECT_EQ(TTempDir::ReadFile((target / "page.html").string()), kPage);
  ASSERT_EQ(proxy.Requests().size(), 1u);
  const std::string request = proxy.Requests()[0];
  // The proxy gets the absolute URL and the proxy credentials. No Authorization field is sent,
  // because HTTPUSERNAME is not set.
  EXPECT_EQ(request.rfind("GET " + url + " HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nProxy-Authorization: Basic cHU6cHA=\r\n"), std::string::npos) << request;
  EXPECT_EQ(request.find("\r\nAuthorization:"), std::string::npos) << request;

  // An emptied HTTPPROXY changes nothing: the proxy stays for the rest of the run.
  r.Set("HTTPPROXY", "");
  EXPECT_TRUE(r.Do("HTTPGETDATE " + url));
  // A second proxy request shows the date query still went through the proxy.
  EXPECT_EQ(proxy.Requests().size(), 2u);
}

TEST(HttpCommands, PortVariableForUrlsWithoutOne) {
  TRunner r;
  TCannedWeb web;
  TPythonWeb other(r.Folder("site"));
  ASSERT_NE(other.Port(), 0);
  // URLs without a port use this one.
  r.Set("HTTPPORT", std::to_string(web.Port()));
  EXPECT_TRUE(r.Do("HTTPGETDATE http://127.0.0.1/page.html"));
  EXPECT_EQ(web.Requests().size(), 1u);
  // Not a number: the port set before stays; a URL's own port wins.
  r.Set("HTTPPORT", "x");
  EXPECT_TRUE(r.Do("HTTPGETDATE http://127.0.0.1/page.html"));
  EXPECT_EQ(web.Requests().size(), 2u);
  // This URL names its own port, so the canned server sees no new request. The site folder holds
  // no page.html, which gives the 404.
  EXPECT_FALSE(r.Do("HTTPGETDATE " + other.Url("/page.html")));  // 404 there
  EXPECT_EQ(r.ui.lines.back(), "---> Error: 404 File not found");
  EXPECT_EQ(web.Requests().size(), 2u);
}

TEST(HttpCommands, StalledAnswerEndsAtTheTimeOut) {
  TRunner r;
  TCannedWeb web;
  // One second, far below the 30 s that /stall holds the connection.
  r.Set("TIMEOUT", "1");
  const fs::path target = r.Folder("target");
  EXPECT_FALSE(r.Do("HTTPGET " + web.Url("/stall") + " " + target.string()));
  ASSERT_EQ(r.ui.lines.size(), 2u);
  EXPECT_EQ(r.ui.lines[1].rfind("---> Error: Timed out: ", 0), 0u) << r.ui.lines[1];
  EXPECT_TRUE(FileNames(target).empty());
  // Lets the stalled handler return now instead of after its full wait.
  web.Release();
}

TEST(HttpCommands, CancelStopsAWaitingFetch) {
  TRunner r;
  TCannedWeb web;
  r.Set("TIMEOUT", "60");
  // The loop keeps running during the fetch: this timer cancels the run from inside the wait.
  support::TTimer cancel(r.loop, 50, [&] { r.runner.Button1Click(true); });
  const auto started = support::Clock::now();
  EXPECT_FALSE(r.Do("HTTPGETDATE " + web.Url("/stall")));
  EXPECT_EQ(r.ui.lines.back(), "---> Error: Cancelled");
  EXPECT_LT(support::Clock::now() - started, std::chrono::seconds(30));  // far from the time-out
  web.Release();
}

// Cancel needs no help from the transfer: the exchange is over when the call returns.
TEST(HttpClient, CancelEndsAStalledExchangeAtOnce) {
  TCannedWeb web;
  support::TEventLoop loop;
  runner_commands::THttpExchange exchange(loop, {.Url = web.Url("/stall"), .TimeoutMs = 60000}, -1);
  // Waits until the request has arrived, so Cancel hits an exchange in flight.
  support::WaitFor(loop, [&] { return web.Requests().size() == 1; },
                   {.Deadline = support::Clock::now() + std::chrono::seconds(20)});
  ASSERT_EQ(web.Requests().size(), 1u);
  EXPECT_FALSE(exchange.Done());
  exchange.Cancel();
  EXPECT_TRUE(exchange.Done());
  ASSERT_FALSE(exchange.Outcome().Ok());
  EXPECT_EQ(exchange.Outcome().Error().Message, "Cancelled");
  web.Release();
}

TEST(HttpCommands, ParseLinksAndFiles) {
  TRunner r;
  // Mixed-case tags and attributes, a CR LF, a repeated link, and a last href that is never
  // closed.
  const std::string page = r.dir.WriteFile(
      "page.html",
      "<html><head><script SRC=\"app.js\"></script></head>\n"
      "<body><a href=\"one.html\">1</a> <A HREF=\"Two.html\">2</A>\r\n"
      "<img src=\"pic.png\"><a href=\"one.html\">again</a><a href=\"broken\n");
  const std::string statement = "HTTPPARSEURLS " + page;
  EXPECT_TRUE(r.Do(statement));
  // The repeated link is counted again, and the unclosed href is not counted. The SRC of script
  // and img count as files, not links.
  const std::vector<std::string> linkLines = {
      "---> Parse links in file: " + statement, "---> Parse found Link: one.html", "---> Parse found Link: Two.html",
      "---> Parse found Link: one.html", "---> Parse found 3 links."};
  EXPECT_EQ(r.ui.lines, linkLines);
  EXPECT_EQ(r.Var("HTTPLINK_2"), "Two.html");
  EXPECT_EQ(r.runner.Vars().Numbers().GetVariable("HTTPNUMLINKS"), 3);

  EXPECT_TRUE(r.Do("HTTPPARSEFILES \"" + page + "\""));
  EXPECT_EQ(r.ui.lines.back(), "---> Parse found 2 files.");
  EXPECT_EQ(r.Var("HTTPFILE_1"), "app.js");
  EXPECT_EQ(r.Var("HTTPFILE_2"), "pic.png");
  EXPECT_EQ(r.runner.Vars().Numbers().GetVariable("HTTPNUMFILES"), 2);

  // A file that cannot be read: the count is still written, then the error.
  EXPECT_FALSE(r.Do("HTTPPARSEURLS " + page + ".missing"));
  // The first line, then the count of zero, then the error.
  ASSERT_EQ(r.ui.lines.size(), 3u);
  EXPECT_EQ(r.ui.lines[1], "---> Parse found 0 links.");
  EXPECT_EQ(r.ui.lines[2].rfind("---> Error during parse: Cannot read " + page + ".missing: ", 0), 0u);
  EXPECT_EQ(r.runner.Vars().Numbers().GetVariable("HTTPNUMLINKS"), 0);
  // Only the count is reset; numbered variables from the earlier parse keep their values.
  EXPECT_EQ(r.Var("HTTPLINK_1"), "one.html");  // values above the count stay

  EXPECT_FALSE(r.Do("HTTPPARSEFILES"));
  const std::vector<std::string> emptyLines = {"---> Parse found 0 files.",
                                               "---> Error during parse: A file is needed to do parsing."};
  EXPECT_EQ(r.ui.lines, emptyLines);
}

}  // namespace
