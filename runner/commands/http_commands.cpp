// Commands for web fetches: HTTPGET, HTTPGETHEADER and HTTPGETDATE fetch through the HTTP
// client and wait for it in the loop; HTTPPARSEURLS and HTTPPARSEFILES read the references of
// a page on disk into numbered variables. Failures write an error line and set Success false;
// only a download folder that cannot be created ends the statement with an error.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "runner/commands/http_client.h"
#include "runner/commands/http_text.h"
#include "runner/commands/temp_download.h"
#include "runner/commands/web_family.h"
#include "runner/core/runner_error.h"
#include "runner/core/script_loader.h"
#include "runner/core/text_routines.h"
#include "support/date_time.h"
#include "support/home_folder.h"
#include "support/local_files.h"
#include "support/regional.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace runner_commands {

using runner::TranscriptKind;
using support::TKeyword;

namespace {

// Sent as the User-Agent of every request built below.
constexpr const char* kUserAgent = "Zandrel's Oltavo";
// A longer HTTPPROXY value is cut to this many bytes.
constexpr size_t kMaxProxyHost = 255;

// Accepts only 1 to 65535: "0", "70000" or a non-number give nullopt, and callers then fall back
// to their default.
std::optional<long> PortNumber(const std::string& text) {
  long long v = 0;
  if (!support::TryParseInt(text, v) || v < 1 || v > 65535) return std::nullopt;
  return static_cast<long>(v);
}

// The rule of TIMEOUT=: above 999 it counts milliseconds, else seconds; 60 s otherwise.
int TimeoutMs(const std::string& text) {
  long long v = 0;
  if (!support::TryParseInt(text, v) || v <= 0) return 60000;
  // E.g. "30" gives 30000 ms and "1500" gives 1500 ms, while "0", "-5" or "abc" gave 60000 above.
  // Huge values are capped at INT_MAX ms.
  if (v <= 999) v *= 1000;
  return static_cast<int>(std::min<long long>(v, INT_MAX));
}

// Reads the script's HTTP variables into a request. The proxy settings and the port are written
// back into s, the run's lasting settings, so an empty HTTPPROXY or an invalid HTTPPORT keeps what
// an earlier statement set. Server credentials, timeout and agent are read again on every call.
THttpRequest ApplyHttpSettings(const runner::TVariableStore& vars, THttpSettings& s) {
  const std::string proxy = vars.GetVar("HTTPPROXY");
  if (!proxy.empty()) {
    s.ProxyHost = proxy.substr(0, kMaxProxyHost);
    // Once a proxy is named, a missing or invalid HTTPPROXYPORT sets the port to 8080 rather than
    // keeping the earlier one.
    s.ProxyPort = PortNumber(vars.GetVar("HTTPPROXYPORT")).value_or(8080);
    s.ProxyUser = vars.GetVar("HTTPPROXYUSER");
    s.ProxyPassword = vars.GetVar("HTTPPROXYPASSWORD");
    // Proxy authorization depends on the user name only; an empty password is allowed.
    s.ProxyAuthorization = !s.ProxyUser.empty();
  }
  if (const auto port = PortNumber(vars.GetVar("HTTPPORT"))) s.Port = port;

  THttpRequest r;
  r.ProxyHost = s.ProxyHost;
  r.ProxyPort = s.ProxyPort;
  r.ProxyAuthorization = s.ProxyAuthorization;
  r.ProxyUser = s.ProxyUser;
  r.ProxyPassword = s.ProxyPassword;
  r.Port = s.Port;
  // The web server's own credentials, kept apart from the proxy's.
  r.UserName = vars.GetVar("HTTPUSERNAME");
  r.Password = vars.GetVar("HTTPPASSWORD");
  r.Authorization = !r.UserName.empty();
  r.TimeoutMs = TimeoutMs(vars.GetVar("TIMEOUT"));
  r.UserAgent = kUserAgent;
  return r;
}

// The default download folder, made when missing; a failure ends the statement.
std::string DownloadFolder() {
  const std::string dir = support::HomeFolder() + "/HttpFiles";
  std::error_code ec;
  // Errors go to ec instead of being thrown; whether the folder exists afterwards decides, so one
  // that is already there succeeds.
  std::filesystem::create_directories(dir, ec);
  if (!support::IsDirectory(dir))
    throw runner::ERunnerError("Cannot create the folder " + dir + (ec ? ": " + ec.message() : ""));
  return dir;
}

std::string InFolder(const std::string& dir, const std::string& name) {
  // Adds a slash only when needed: ("/d", "f") and ("/d/", "f") both give "/d/f", and an empty dir
  // gives "/f".
  return dir + (dir.empty() || dir.back() != '/' ? "/" : "") + name;
}

void Fail(runner::TScriptOltavo& runner, const std::string& message) {
  runner.Success = false;
  // Written as trAlways, unlike the trExecution progress lines.
  runner.WriteTranscript(TranscriptKind::trAlways, "   ---> Error: " + message);
}

// Runs one exchange while the loop goes on; a cancelled run stops it. Only a final answer
// of the 2xx class counts as fetched.
std::optional<THttpResponse> Exchange(runner::TScriptOltavo& runner, THttpRequest request, int bodyFd) {
  // The exchange lives only in this scope, so leaving it by any path ends the transfer through its
  // destructor.
  THttpExchange exchange(runner.Loop(), std::move(request), bodyFd);
  runner.WaitFor([&] { return exchange.Done(); });
  // A wait that ended early (Cancel, the program ending) ends the exchange here.
  const support::Result<THttpResponse>& outcome = exchange.Outcome();
  // An error here includes "Cancelled" from a wait that ended early.
  if (!outcome) {
    Fail(runner, outcome.Error().Message);
    return std::nullopt;
  }
  const THttpResponse& response = outcome.Value();
  // The client has already followed redirects, so a 3xx here is a final answer. It fails just like
  // 4xx and 5xx, with text such as "404 Not Found".
  if (response.Status < 200 || response.Status > 299) {
    Fail(runner, response.StatusText());
    return std::nullopt;
  }
  return response;
}

// The body streams into a temporary download in dir, and Commit gives it its final name only after
// a 2xx answer.
void HttpGet(runner::TScriptOltavo& runner, THttpRequest request, const std::string& dir) {
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Retrieving content of: " + request.Url + "...");
  TTempDownload download;
  if (const support::Status opened = download.Open(dir); !opened) return Fail(runner, opened.Error().Message);
  // Copied because request is moved into Exchange next, while the file name is still built from
  // the URL afterwards.
  const std::string url = request.Url;
  const std::optional<THttpResponse> response = Exchange(runner, std::move(request), download.Fd());
  if (!response) return;
  // The name comes from Content-Location when that gives a usable one, else from the URL.
  const std::string path = InFolder(dir, ResponseFileName(response->Header("Content-Location"), url));
  if (const support::Status saved = download.Commit(path); !saved) return Fail(runner, saved.Error().Message);
  runner.Vars().SetVar("LASTHTTPFILENAME", path);
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> HTTP File retrieved and saved in: " + path);
}

void HttpGetHeader(runner::TScriptOltavo& runner, THttpRequest request, const std::string& dir) {
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Retrieving Header of: " + request.Url + "...");
  const std::string url = request.Url;
  request.HeadOnly = true;
  // A HEAD request has no body, so no descriptor is passed.
  const std::optional<THttpResponse> response = Exchange(runner, std::move(request), -1);
  if (!response) return;
  // The status line and every field each end in CR LF; the blank line that ends a header is not
  // written.
  std::string text = response->StatusLine + "\r\n";
  for (const std::string& line : response->HeaderLines) text += line + "\r\n";
  // ".hdr" is appended: a URL ending in index.html is saved as index.html.hdr in dir.
  const std::string path = InFolder(dir, ResponseFileName(response->Header("Content-Location"), url) + ".hdr");
  if (const support::Status saved = support::ReplaceFileAtomically(path, text); !saved)
    return Fail(runner, saved.Error().Message);
  runner.Vars().SetVar("LASTHTTPHEADERFILENAME", path);
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Header retrieved and saved in: " + path);
}

void HttpGetDate(runner::TScriptOltavo& runner, THttpRequest request, const std::string& /*dir*/) {
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Getting Date for: " + request.Url);
  request.HeadOnly = true;
  const std::optional<THttpResponse> response = Exchange(runner, std::move(request), -1);
  if (!response) return;
  // Only Last-Modified is used; when it is missing or in a form ParseHttpDate does not read, the
  // statement fails below.
  const std::optional<support::TDateTime> date = ParseHttpDate(response->Header("Last-Modified"));
  if (!date) return Fail(runner, "Unable to determine date of the URL.");
  const std::string day = support::DateText(*date);
  // The date uses support::DateText and the time the regional long time format.
  const std::string time = support::FormatDateTime(support::Regional().LongTimeFormat, *date);
  runner.Vars().SetVar("HTTPDATE", day);
  runner.Vars().SetVar("HTTPTIME", time);
  runner.WriteTranscript(TranscriptKind::trExecution,
                         "   ---> Date Result now in HTTPDATE variable: " + day + ", Time: " + time);
}

using TFetch = void (*)(runner::TScriptOltavo& runner, THttpRequest request, const std::string& dir);

// HTTPGET, HTTPGETHEADER and HTTPGETDATE: the request with the run's settings, the URL and the
// download folder, then `fetch`.
void Fetch(const TStatementCall& c, TFetch fetch, const char* missingUrl) {
  // Settings are applied before the URL check, so even a statement without a URL updates the
  // stored proxy and port.
  THttpRequest request = ApplyHttpSettings(c.runner.Vars(), c.state.Http);
  // The default folder is made even when the statement names its own folder, and failing to make
  // it ends the statement.
  const std::string defaultDir = DownloadFolder();
  auto [url, dir] = runner::SplitTwoArgs(c.argument);
  if (dir.empty()) dir = defaultDir;
  // Reset to true here; every failure below goes through Fail, which sets it false.
  c.runner.Success = true;
  if (url.empty()) return Fail(c.runner, missingUrl);
  request.Url = url;
  fetch(c.runner, std::move(request), dir);
}

// HTTPPARSEURLS and HTTPPARSEFILES.
void Parse(runner::TScriptOltavo& runner, bool links, const std::string& statement, const std::string& argument) {
  const std::string file = runner::SplitTwoArgs(argument).first;
  std::vector<std::string> items;
  std::string error;
  if (file.empty()) {
    error = "A file is needed to do parsing.";
  } else {
    runner.WriteTranscript(TranscriptKind::trExecution,
                           (links ? "   ---> Parse links in file: " : "   ---> Parse files in HTML: ") + statement);
    const support::Result<std::string> read = support::ReadWholeFile(file);
    if (read) {
      // The page as text lines joined with CR LF, as a reference spanning lines reads.
      std::string text;
      // SplitScriptText splits the file into lines, so whatever line ends it recognises all become
      // CR LF in the joined text.
      for (const std::string& line : runner::SplitScriptText(read.Value())) text += line + "\r\n";
      // HTTPPARSEURLS collects href values and HTTPPARSEFILES src values, each running up to the
      // next double quote.
      items = FindQuotedReferences(text, links ? "href=\"" : "src=\"");
    } else {
      error = read.Error().Message;
    }
  }
  const std::string prefix = links ? "HTTPLINK_" : "HTTPFILE_";
  for (size_t n = 1; n <= items.size(); ++n) {
    // E.g. three links set HTTPLINK_1, HTTPLINK_2 and HTTPLINK_3.
    runner.Vars().SetVar(prefix + std::to_string(n), items[n - 1]);
    runner.WriteTranscript(TranscriptKind::trExecution,
                           (links ? "   ---> Parse found Link: " : "   ---> Parse found file: ") + items[n - 1]);
  }
  // A count, like the listing counts: set in the evaluator, REMOTENUMBER untouched.
  std::string ignored;
  runner.Vars().Numbers().SetVariable(links ? "HTTPNUMLINKS" : "HTTPNUMFILES", static_cast<double>(items.size()),
                                      ignored);
  runner.WriteTranscript(TranscriptKind::trExecution, "   ---> Parse found " + std::to_string(items.size()) +
                                                          (links ? " links." : " files."));
  // After a read error the count is still set, to 0, and Success shows only whether an error
  // occurred.
  runner.Success = error.empty();
  if (!error.empty()) runner.WriteTranscript(TranscriptKind::trAlways, "   ---> Error during parse: " + error);
}

}  // namespace

std::span<const TStatementRow> HttpStatements() {
  // Each row maps a statement keyword to a lambda that forwards to Fetch or Parse with that
  // statement's options.
  static constexpr TStatementRow kRows[] = {
      {.keyword = TKeyword::HTTPGET,
       .run = [](const TStatementCall& c) { Fetch(c, HttpGet, "URL is needed with HttpGet."); }},
      {.keyword = TKeyword::HTTPGETHEADER,
       .run = [](const TStatementCall& c) { Fetch(c, HttpGetHeader, "URL is needed with HttpGet."); }},
      {.keyword = TKeyword::HTTPGETDATE,
       .run = [](const TStatementCall& c) { Fetch(c, HttpGetDate, "URL is needed with HttpGetDate."); }},
      {.keyword = TKeyword::HTTPPARSEURLS,
       .run = [](const TStatementCall& c) { Parse(c.runner, true, c.statement, c.argument); }},
      {.keyword = TKeyword::HTTPPARSEFILES,
       .run = [](const TStatementCall& c) { Parse(c.runner, false, c.statement, c.argument); }},
  };
  return kRows;
}

}  // namespace runner_commands
