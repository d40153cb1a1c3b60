#include "runner/commands/http_client.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "support/local_files.h"
#include "support/text.h"

namespace runner_commands {

namespace {

// A response whose header grows past this is refused rather than kept in memory.
constexpr size_t kMaxHeaderBytes = 1 << 20;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::atexit(curl_global_cleanup);
  });
}

struct TTransferContext {
  const std::atomic<bool>* cancel = nullptr;
  int bodyFd = -1;
  int writeErrno = 0;
  size_t headerBytes = 0;
  bool headerTooLarge = false;
  THttpResponse response;
};

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& ctx = *static_cast<TTransferContext*>(user);
  const size_t bytes = size * count;
  ctx.headerBytes += bytes;
  if (ctx.headerBytes > kMaxHeaderBytes) {
    ctx.headerTooLarge = true;
    return 0;
  }
  const std::string_view line = WithoutLineEnd(std::string_view(data, bytes));
  // Every response of a redirect chain starts with its status line; keep only the last one's.
  if (line.substr(0, 5) == "HTTP/") {
    ctx.response.StatusLine = std::string(line);
    ctx.response.HeaderLines.clear();
  } else if (!line.empty()) {
    ctx.response.HeaderLines.emplace_back(line);
  }
  return bytes;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& ctx = *static_cast<TTransferContext*>(user);
  const size_t bytes = size * count;
  if (ctx.bodyFd < 0) return bytes;
  if (!support::WriteAll(ctx.bodyFd, std::string_view(data, bytes))) {
    ctx.writeErrno = errno;
    return 0;
  }
  return bytes;
}

// Called about once a second even while nothing arrives, so Cancel is seen in time.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<TTransferContext*>(user)->cancel->load() ? 1 : 0;
}

// Sockets are not inherited by programs the script starts.
curl_socket_t OpenSocket(void*, curlsocktype, struct curl_sockaddr* address) {
  const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  return fd < 0 ? CURL_SOCKET_BAD : fd;
}

// The URL with the request's port when it names none; nullopt when it is not a URL.
std::optional<std::string> EffectiveUrl(const THttpRequest& request) {
  CURLU* url = curl_url();
  if (url == nullptr) return std::nullopt;
  std::optional<std::string> result;
  if (curl_url_set(url, CURLUPART_URL, request.Url.c_str(), CURLU_GUESS_SCHEME) == CURLUE_OK) {
    char* port = nullptr;
    if (request.Port && curl_url_get(url, CURLUPART_PORT, &port, 0) == CURLUE_NO_PORT)
      curl_url_set(url, CURLUPART_PORT, std::to_string(*request.Port).c_str(), 0);
    curl_free(port);
    char* text = nullptr;
    if (curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) result = text;
    curl_free(text);
  }
  curl_url_cleanup(url);
  return result;
}

void SetOptions(CURL* h, const THttpRequest& r, TTransferContext& ctx, char* errors) {
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_NOBODY, r.HeadOnly ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, r.UserAgent.c_str());
  curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &ctx);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &ctx);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &ctx);
  // Deadlines: the connection, then no more than the time-out without a received byte.
  const long timeoutMs = r.TimeoutMs > 0 ? r.TimeoutMs : 60000;
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, (timeoutMs + 999) / 1000);
  // An empty proxy text makes libcurl ignore http_proxy and the like.
  curl_easy_setopt(h, CURLOPT_PROXY, r.ProxyHost.c_str());
  if (!r.ProxyHost.empty()) {
    curl_easy_setopt(h, CURLOPT_PROXYPORT, r.ProxyPort);
    curl_easy_setopt(h, CURLOPT_NOPROXY, "");  // no_proxy from the environment is ignored too
    curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (r.ProxyAuthorization) {
      curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, r.ProxyUser.c_str());
      curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, r.ProxyPassword.c_str());
    }
  }
  if (r.Authorization) {
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(h, CURLOPT_USERNAME, r.UserName.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, r.Password.c_str());
  }
}

support::TError TransferError(CURLcode code, const TTransferContext& ctx, const char* errors) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return {code, "Invalid URL"};
    case CURLE_ABORTED_BY_CALLBACK:
      return {code, "Cancelled"};
    case CURLE_OPERATION_TIMEDOUT:
      return {code, "Timed out: " + std::string(errors[0] != '\0' ? errors : curl_easy_strerror(code))};
    case CURLE_WRITE_ERROR:
      if (ctx.headerTooLarge) return {code, "The response header is too large"};
      if (ctx.writeErrno != 0) return support::SystemError(ctx.writeErrno, "Cannot save the page");
      break;
    default:
      break;
  }
  return {code, errors[0] != '\0' ? std::string(errors) : std::string(curl_easy_strerror(code))};
}

}  // namespace

std::string THttpResponse::Header(std::string_view name) const {
  for (const std::string& line : HeaderLines) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos && support::SameText(support::Trim(line.substr(0, colon)), name))
      return support::Trim(std::string_view(line).substr(colon + 1));
  }
  return {};
}

std::string THttpResponse::StatusText() const {
  const size_t blank = StatusLine.find(' ');
  if (blank == std::string::npos) return "HTTP status " + std::to_string(Status);
  return support::Trim(std::string_view(StatusLine).substr(blank + 1));
}

THttpExchange::THttpExchange(support::TEventLoop& loop, THttpRequest request, int bodyFd)
    : loop_(loop), request_(std::move(request)), bodyFd_(bodyFd) {
  GlobalInit();
  // SIGINT and the like reach the loop's thread, not the worker; the worker's writes never
  // raise SIGPIPE. Faults of the worker itself stay deliverable.
  sigset_t blocked, old;
  sigfillset(&blocked);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&blocked, fault);
  pthread_sigmask(SIG_SETMASK, &blocked, &old);
  worker_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

THttpExchange::~THttpExchange() {
  cancel_.store(true);
  if (worker_.joinable()) worker_.join();
}

const support::Result<THttpResponse>& THttpExchange::Outcome() {
  if (worker_.joinable()) worker_.join();
  return *outcome_;
}

void THttpExchange::Run() {
  TTransferContext ctx;
  ctx.cancel = &cancel_;
  ctx.bodyFd = bodyFd_;
  const std::optional<std::string> url = EffectiveUrl(request_);
  CURL* h = url ? curl_easy_init() : nullptr;
  if (!url) {
    outcome_.emplace(support::TError{CURLE_URL_MALFORMAT, "Invalid URL"});
  } else if (h == nullptr) {
    outcome_.emplace(support::TError{CURLE_FAILED_INIT, "The HTTP client could not start"});
  } else {
    char errors[CURL_ERROR_SIZE] = {};
    SetOptions(h, request_, ctx, errors);
    curl_easy_setopt(h, CURLOPT_URL, url->c_str());
    const CURLcode code = curl_easy_perform(h);
    if (code == CURLE_OK) {
      curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &ctx.response.Status);
      outcome_.emplace(std::move(ctx.response));
    } else {
      outcome_.emplace(TransferError(code, ctx, errors));
    }
    curl_easy_cleanup(h);
  }
  done_.store(true);
  loop_.Post([] {});  // wakes a caller that waits in the loop
}

}  // namespace runner_commands
