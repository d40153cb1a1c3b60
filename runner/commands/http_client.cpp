/*
 * Runs a single HTTP or HTTPS GET or HEAD through libcurl's multi socket interface, with no thread
 * of its own. THttpExchange builds a TTransfer. Its Start configures an easy handle through
 * SetOptions and adds it to a private multi handle. libcurl then asks, through OnSocket and
 * OnTimer, for fd watches and one timer in the event loop. Their events come back through OnReady
 * and the timer callback into Action, which drives curl_multi_socket_action and reads the
 * completion message. OnHeader and OnBody fill a TTransferContext, keeping the final response's
 * header lines and streaming the body to a descriptor, and Finish stores the first outcome that
 * Done, Cancel and Outcome read.
 */
#include "runner/commands/http_client.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>

#include "support/local_files.h"
#include "support/text.h"

namespace runner_commands {

namespace {

// A response whose header grows past this is refused rather than kept in memory.
constexpr size_t kMaxHeaderBytes = 1 << 20;

// Runs curl_global_init once per process however many exchanges are created, and registers the
// matching cleanup to run at exit.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::atexit(curl_global_cleanup);
  });
}

// State shared by the header and body callbacks of one transfer; TransferError reads writeErrno
// and headerTooLarge afterwards to tell why libcurl reported a write error.
struct TTransferContext {
  int bodyFd = -1;
  int writeErrno = 0;
  size_t headerBytes = 0;
  bool headerTooLarge = false;
  THttpResponse response;
};

// Strips every trailing CR and LF, so "Server: x\r\n" becomes "Server: x" and the blank line that
// ends a header block becomes empty.
std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// libcurl calls this once per header line of every response, redirects included. headerBytes is
// never reset, so it counts across the whole chain: six redirects with 200 KB of header each pass
// the 1 MiB limit. Returning 0 instead of the byte count makes libcurl stop with a write error.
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
    // The empty line that ends each header block is not stored.
    ctx.response.HeaderLines.emplace_back(line);
  }
  return bytes;
}

// Streams each body chunk straight to bodyFd; with no descriptor (-1) the bytes are accepted and
// dropped. A failed write keeps errno for the message and returns 0, which libcurl turns into
// CURLE_WRITE_ERROR, ending the transfer.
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

// Sockets are not inherited by programs the script starts.
curl_socket_t OpenSocket(void*, curlsocktype, struct curl_sockaddr* address) {
  // SOCK_CLOEXEC is ORed into the type so the flag is set when the socket is made; CURL_SOCKET_BAD
  // tells libcurl the socket could not be opened.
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
    // curl_free accepts null, so this runs whether or not a port text was returned.
    curl_free(port);
    char* text = nullptr;
    if (curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) result = text;
    curl_free(text);
  }
  curl_url_cleanup(url);
  return result;
}

// Configures the easy handle of one transfer; errors must be a CURL_ERROR_SIZE buffer that
// outlives the handle, and ctx is handed to both the header and the body callback.
void SetOptions(CURL* h, const THttpRequest& r, TTransferContext& ctx, char* errors) {
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Redirects are followed for at most 10 hops, and only to http or https, the same protocols
  // allowed for the first URL.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_NOBODY, r.HeadOnly ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, r.UserAgent.c_str());
  curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &ctx);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &ctx);
  // Deadlines: the connection, then no more than the time-out without a received byte.
  const long timeoutMs = r.TimeoutMs > 0 ? r.TimeoutMs : 60000;
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Rounded up to whole seconds: 1500 ms gives 2 s and 60000 ms gives 60 s. A transfer averaging
  // under 1 byte per second for that long is aborted.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, (timeoutMs + 999) / 1000);
  // An empty proxy text makes libcurl ignore http_proxy and the like.
  curl_easy_setopt(h, CURLOPT_PROXY, r.ProxyHost.c_str());
  if (!r.ProxyHost.empty()) {
    curl_easy_setopt(h, CURLOPT_PROXYPORT, r.ProxyPort);
    curl_easy_setopt(h, CURLOPT_NOPROXY, "");  // no_proxy from the environment is ignored too
    // Keeps the proxy's reply to the CONNECT request out of OnHeader, so it never becomes the
    // stored status line.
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

// Turns a failed CURLcode into the error shown to users, keeping the code. The text libcurl wrote
// to the error buffer is preferred over curl_easy_strerror. A write error is told apart by the
// context flags into an oversized header or a failed file write, else it gets the generic text.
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

// Scans in stored order, so with two fields of one name the first wins. A line without a colon is
// skipped, and the name before the colon is trimmed and compared ignoring case.
std::string THttpResponse::Header(std::string_view name) const {
  for (const std::string& line : HeaderLines) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos && support::SameText(support::Trim(line.substr(0, colon)), name))
      return support::Trim(std::string_view(line).substr(colon + 1));
  }
  return {};
}

// For "HTTP/1.1 404 Not Found" this gives "404 Not Found". A status line without a space, or an
// empty one, falls back to "HTTP status 404" built from Status.
std::string THttpResponse::StatusText() const {
  const size_t blank = StatusLine.find(' ');
  if (blank == std::string::npos) return "HTTP status " + std::to_string(Status);
  return support::Trim(std::string_view(StatusLine).substr(blank + 1));
}

// One exchange on a multi handle of its own. libcurl says through OnSocket which sockets it
// wants watched and through OnTimer when it wants to be called anyway; both become loop
// watches and one loop timer, whose events go back to curl_multi_socket_action.
struct THttpExchange::TTransfer {
  // Only stores state; libcurl handles are made in Start.
  TTransfer(support::TEventLoop& l, THttpRequest r, int bodyFd) : loop(l), request(std::move(r)) {
    ctx.bodyFd = bodyFd;
  }
  ~TTransfer();
  TTransfer(const TTransfer&) = delete;
  TTransfer& operator=(const TTransfer&) = delete;

  void Start();
  void Action(curl_socket_t s, int flags);
  void OnReady(curl_socket_t s, short revents);
  void Finish(support::Result<THttpResponse> result);
  void Detach();
  static int OnSocket(CURL*, curl_socket_t s, int what, void* user, void*);
  static int OnTimer(CURLM*, long timeoutMs, void* user);

  support::TEventLoop& loop;
  THttpRequest request;
  TTransferContext ctx;
  // Zero-filled so TransferError can tell when libcurl wrote no message.
  char errors[CURL_ERROR_SIZE] = {};
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  // True only while easy is in multi; Action returns at once when false, so socket or timer events
  // after Finish are ignored.
  bool attached = false;
  // The loop timer made in Start, 0 before that; setting its interval to 0 disarms it without
  // removing it.
  support::TEventLoop::Id timer = 0;
  struct TSocketWatch {
    support::TEventLoop::Id id;
    short events;
  };
  // One watch per socket libcurl asked for, with the events last requested so OnReady can re-arm
  // it.
  std::map<curl_socket_t, TSocketWatch> sockets;
  // Empty while running; the first Finish fills it and later calls leave it as it is.
  std::optional<support::Result<THttpResponse>> outcome;
};

// Detach takes the easy handle out of the multi handle before either is cleaned up. Watches still
// recorded and the timer are removed last, since Detach only disarms the timer.
THttpExchange::TTransfer::~TTransfer() {
  Detach();
  if (multi != nullptr) curl_multi_cleanup(multi);  // may still report sockets it closes
  if (easy != nullptr) curl_easy_cleanup(easy);
  for (const auto& [s, w] : sockets) loop.RemoveWatch(w.id);
  if (timer != 0) loop.RemoveTimer(timer);
}

void THttpExchange::TTransfer::Start() {
  // An unparseable URL finishes at once with the same "Invalid URL" text that TransferError gives,
  // before any handle exists.
  const std::optional<std::string> url = EffectiveUrl(request);
  if (!url) return Finish(support::TError{CURLE_URL_MALFORMAT, "Invalid URL"});
  easy = curl_easy_init();
  multi = curl_multi_init();
  // Whichever handle was made is released by the destructor.
  if (easy == nullptr || multi == nullptr)
    return Finish(support::TError{CURLE_FAILED_INIT, "The HTTP client could not start"});
  SetOptions(easy, request, ctx, errors);
  curl_easy_setopt(easy, CURLOPT_URL, url->c_str());
  curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, OnSocket);
  curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, OnTimer);
  curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
  // One loop timer serves every libcurl timeout request. OnTimer only sets its interval, so the
  // timer must exist before curl_multi_add_handle, which can already call OnTimer.
  timer = loop.AddTimer([this] {
    loop.SetTimer(timer, 0);  // libcurl's timer fires once; it asks again when it needs to
    Action(CURL_SOCKET_TIMEOUT, 0);
  });
  const CURLMcode added = curl_multi_add_handle(multi, easy);
  if (added != CURLM_OK) return Finish(support::TError{CURLE_FAILED_INIT, curl_multi_strerror(added)});
  // Set only after a successful add, so Detach removes the handle only when it is in the multi
  // handle.
  attached = true;
}

// Feeds one socket event, or CURL_SOCKET_TIMEOUT from the timer, to libcurl, then reads completion
// messages. The first CURLMSG_DONE finishes the exchange: a failure through TransferError, or
// success with the response code read from the easy handle.
void THttpExchange::TTransfer::Action(curl_socket_t s, int flags) {
  if (!attached) return;
  int running = 0;
  curl_multi_socket_action(multi, s, flags, &running);
  int left = 0;
  while (const CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const CURLcode code = message->data.result;
    if (code != CURLE_OK) return Finish(TransferError(code, ctx, errors));
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &ctx.response.Status);
    return Finish(std::move(ctx.response));
  }
}

void THttpExchange::TTransfer::OnReady(curl_socket_t s, short revents) {
  int flags = 0;
  // A hang-up counts as readable so that libcurl reads the end of the stream.
  if ((revents & (POLLIN | POLLHUP)) != 0) flags |= CURL_CSELECT_IN;
  if ((revents & POLLOUT) != 0) flags |= CURL_CSELECT_OUT;
  if ((revents & (POLLERR | POLLNVAL)) != 0) flags |= CURL_CSELECT_ERR;
  Action(s, flags);
  // Watches are one-shot: ask again for what libcurl still wants of this socket.
  const auto it = sockets.find(s);
  // When Action has finished the transfer, Detach has cleared the map and nothing is re-armed. A
  // socket libcurl dropped through OnSocket is gone from the map too.
  if (it != sockets.end()) loop.Rearm(it->second.id, it->second.events);
}

void THttpExchange::TTransfer::Finish(support::Result<THttpResponse> result) {
  if (outcome) return;
  outcome.emplace(std::move(result));
  Detach();
}

// Stops the transfer: no socket or timer of it reaches us any more.
void THttpExchange::TTransfer::Detach() {
  if (attached) curl_multi_remove_handle(multi, easy);
  attached = false;
  for (const auto& [s, w] : sockets) loop.RemoveWatch(w.id);
  sockets.clear();
  // Only disarmed here; the destructor removes the timer.
  if (timer != 0) loop.SetTimer(timer, 0);
}

// libcurl's report of what to watch on socket s. REMOVE drops the watch. Otherwise the wanted
// directions become poll events, e.g. CURL_POLL_INOUT gives POLLIN|POLLOUT, and an existing watch
// is re-armed with them instead of a second one being added.
int THttpExchange::TTransfer::OnSocket(CURL*, curl_socket_t s, int what, void* user, void*) {
  auto& t = *static_cast<TTransfer*>(user);
  const auto it = t.sockets.find(s);
  if (what == CURL_POLL_REMOVE) {
    if (it != t.sockets.end()) {
      t.loop.RemoveWatch(it->second.id);
      t.sockets.erase(it);
    }
    return 0;
  }
  const short events = static_cast<short>(((what & CURL_POLL_IN) != 0 ? POLLIN : 0) |
                                          ((what & CURL_POLL_OUT) != 0 ? POLLOUT : 0));
  if (it != t.sockets.end()) {
    it->second.events = events;
    t.loop.Rearm(it->second.id, events);
  } else {
    // The callback keeps a reference to t; the watch is removed in Detach or the destructor before
    // t goes away.
    const auto id = t.loop.AddWatch(s, events, [&t, s](short revents) { t.OnReady(s, revents); },
                                    support::EventClass::Runner);
    t.sockets.emplace(s, TSocketWatch{id, events});
  }
  return 0;
}

int THttpExchange::TTransfer::OnTimer(CURLM*, long timeoutMs, void* user) {
  auto& t = *static_cast<TTransfer*>(user);
  // -1: no timer; 0: as soon as possible (the loop's shortest interval; 0 would mean off).
  const long ms = timeoutMs < 0 ? 0 : std::clamp(timeoutMs, 1L, static_cast<long>(INT_MAX));
  // Other values pass unchanged, e.g. 5000 stays 5000, and values above INT_MAX are capped to fit
  // the loop's int.
  t.loop.SetTimer(t.timer, static_cast<int>(ms));
  return 0;
}

THttpExchange::THttpExchange(support::TEventLoop& loop, THttpRequest request, int bodyFd)
    : transfer_(std::make_unique<TTransfer>(loop, std::move(request), bodyFd)) {
  // Runs before Start, since curl_easy_init and curl_multi_init need the global setup.
  GlobalInit();
  transfer_->Start();
}

THttpExchange::~THttpExchange() = default;

bool THttpExchange::Done() const { return transfer_->outcome.has_value(); }

// The same code and text TransferError gives for CURLE_ABORTED_BY_CALLBACK.
void THttpExchange::Cancel() { transfer_->Finish(support::TError{CURLE_ABORTED_BY_CALLBACK, "Cancelled"}); }

const support::Result<THttpResponse>& THttpExchange::Outcome() {
  // Since Cancel leaves a stored outcome alone, an outcome always exists here: the real one, or
  // "Cancelled" when the exchange was still running.
  Cancel();  // nothing when done
  return *transfer_->outcome;
}

}  // namespace runner_commands
