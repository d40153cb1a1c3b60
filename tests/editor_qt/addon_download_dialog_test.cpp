// The add-on download dialog against a web server of our own on loopback: a 2xx answer with an
// archive installs it, a 404 or an empty answer installs nothing, a hostile archive is refused
// with the old files in place, and Cancel stops a running transfer without leaving a file.
#include <gtest/gtest.h>

#include <QTest>
#include <sys/socket.h>

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <map>

#include "editor/qt/addon_download_dialog.h"
#include "editor_qt_testing.h"
#include "test_support/tcp_peer.h"
#include "test_support/temp_dir.h"
#include "test_support/zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using editor_qt::TAddOnRequest;
using editor_qt::TfrmDownloadHttp;
using testing_support::TTcpConnection;
using testing_support::TTempDir;

// Content-Length is taken from the body, so an empty body gives "Content-Length: 0"; "Connection:
// close" matches Serve closing the socket after one answer.
std::string Response(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// Canned answers by path; "/stall" sends part of a large body and waits to be released.
class TAddOnWeb {
 public:
  explicit TAddOnWeb(std::map<std::string, std::string> routes) : routes_(std::move(routes)) {}
  // Setting release_ ends a stalled Serve's wait early. peer_ is declared last and so is destroyed
  // first, while routes_ and release_, which its handler reads, still exist.
  ~TAddOnWeb() { release_ = true; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(peer_.Port()) + path; }

 private:
  // Reads until the blank line that ends the headers, at most about 64 KiB; a closed or failed
  // socket ends the answer without a reply.
  void Serve(TTcpConnection& c) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      const ssize_t n = recv(c.Fd(), buffer, sizeof buffer, 0);
      if (n <= 0) return;
      head.append(buffer, static_cast<size_t>(n));
    }
    // The target is the text between the first two blanks of the request line: "GET /good.zip
    // HTTP/1.1" gives "/good.zip".
    const size_t start = head.find(' ') + 1;
    const std::string target = head.substr(start, head.find(' ', start) - start);
    // Promises 1000000 bytes but sends 1000, then waits in 10 ms steps, up to 3000 steps (30 s),
    // or until released, so the client stays mid-transfer.
    if (target == "/stall.zip") {
      c.SendAll("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(1000, 'x'));
      for (int i = 0; i < 3000 && !release_; ++i) usleep(10000);
    } else if (const auto route = routes_.find(target); route != routes_.end()) {
      c.SendAll(route->second);
    } else {
      c.SendAll(Response("404 Not Found", "<html>404 Not Found</html>"));
    }
    c.Close();
  }

  std::map<std::string, std::string> routes_;
  std::atomic<bool> release_{false};
  // Serve runs for each accepted connection.
  testing_support::TTcpPeer peer_{[this](TTcpConnection& c) { Serve(c); }};
};

struct TFixture {
  TTempDir dir;
  // Temp and Help sit under the temporary home, so each fixture starts with folders of its own.
  fs::path temp = dir.Path() / "home/Temp", help = dir.Path() / "home/Help";
  TAddOnRequest Request(const std::string& url) const {
    return TAddOnRequest{.Address = url, .TempFolder = temp.string(), .TargetFolder = help.string(), .Description = "test"};
  }
};

// Starts the download and waits (at most 20 s) for the attempt to end.
bool Attempt(TfrmDownloadHttp& dialog) {
  // The attempt ends either through OnAttemptEnded or through the 20 s timer. If it already ended
  // inside StartDownload, the loop is never entered.
  QEventLoop loop;
  bool outcome = false, ended = false;
  dialog.OnAttemptEnded = [&](bool ok) {
    outcome = ok;
    ended = true;
    loop.quit();
  };
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  dialog.StartDownload();
  if (!ended) loop.exec();
  EXPECT_TRUE(ended);
  return outcome;
}

std::string ZipBytes(const fs::path& folder, const std::vector<testing_support::TZipEntry>& entries) {
  return TTempDir::ReadFile(testing_support::MakeZip(folder / "made.zip", entries));
}

TEST(AddOnDownloadDialog, AnswersDecideWhatIsInstalled) {
  editor_testing::App();
  TTempDir source;
  const std::string good = ZipBytes(source.Path(), {{"reference/index.html", "new index"}});
  const std::string hostile = ZipBytes(source.Path(), {{"reference/index.html", "bad"}, {"../../evil.sh", "rm"}});
  // /missing.zip has no route and gets the 404 page; /error.zip carries a good archive under a 500
  // status and must still install nothing.
  TAddOnWeb web({{"/good.zip", Response("200 OK", good)},
                 {"/empty.zip", Response("200 OK", "")},
                 {"/hostile.zip", Response("200 OK", hostile)},
                 {"/error.zip", Response("500 Internal Server Error", good)}});
  struct TCase {
    const char* path;
    bool installed;
    const char* index;  // Help/reference/index.html afterwards
    const char* progress;
  } const cases[] = {
      {"/good.zip", true, "new index", " bytes downloaded and installed."},
      {"/missing.zip", false, "old index", "The server answered 404 Not Found."},
      {"/error.zip", false, "old index", "The server answered 500 Internal Server Error."},
      {"/empty.zip", false, "old index", "The server sent no file."},
      {"/hostile.zip", false, "old index", "The archive entry \"../../evil.sh\" holds"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path);
    TFixture f;
    // The old index is written first, so a failed or refused attempt shows that the installed
    // files were left as they were.
    f.dir.WriteFile("home/Help/reference/index.html", "old index");
    TfrmDownloadHttp dialog(f.Request(web.Url(c.path)));
    EXPECT_EQ(Attempt(dialog), c.installed);
    EXPECT_EQ(dialog.Result(), c.installed);
    // Progress text is matched by substring, since the success text begins with a byte count.
    EXPECT_NE(dialog.ProgressText().toStdString().find(c.progress), std::string::npos) << dialog.ProgressText().toStdString();
    EXPECT_EQ(TTempDir::ReadFile((f.help / "reference/index.html").string()), c.index);
    // Temp must be empty afterwards whether or not the install took place.
    EXPECT_TRUE(fs::is_empty(f.temp)) << "nothing downloaded is kept";
    // Both places "../../evil.sh" could reach from the home folders must stay free of it.
    EXPECT_FALSE(fs::exists(f.dir.Path() / "evil.sh"));
    EXPECT_FALSE(fs::exists(f.dir.Path() / "home/evil.sh"));
  }
}

TEST(AddOnDownloadDialog, OnlyWebAddressesAreFetched) {
  editor_testing::App();
  TFixture f;
  const std::string local = f.dir.WriteFile("addon.zip", "x");
  TfrmDownloadHttp dialog(f.Request("file://" + local));
  EXPECT_FALSE(Attempt(dialog));
  EXPECT_EQ(dialog.ProgressText(), "Only http and https addresses can be downloaded.");
}

TEST(AddOnDownloadDialog, CancelStopsTheTransferAndLeavesNoFile) {
  editor_testing::App();
  TAddOnWeb web({});
  TFixture f;
  TfrmDownloadHttp dialog(f.Request(web.Url("/stall.zip")));
  bool ended = false;
  dialog.OnAttemptEnded = [&](bool) { ended = true; };
  dialog.StartDownload();
  // Wait until part of the body arrived (processEvents alone does not wait for the server).
  (void)QTest::qWaitFor([&] { return dialog.ProgressText().endsWith("bytes downloaded..."); }, 20000);
  ASSERT_TRUE(dialog.ProgressText().endsWith("bytes downloaded...")) << dialog.ProgressText().toStdString();
  // After Cancel, one pass of the event loop must be enough to end the attempt, stop the transfer
  // and leave nothing in Temp or Help.
  dialog.CancelDownload();
  QApplication::processEvents();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(dialog.Downloading());
  EXPECT_FALSE(dialog.Result());
  EXPECT_TRUE(fs::is_empty(f.temp));
  EXPECT_FALSE(fs::exists(f.help / "stall.zip"));
}

}  // namespace
