#pragma once
// The HTTP client of the web-fetch commands: one GET or HEAD exchange through libcurl, run on
// a worker thread so the event loop keeps serving timers, sockets and Cancel while it waits.
// The worker posts to the loop when it is done, which wakes a caller waiting in the loop.
// Only http and https are spoken (also on redirects); proxy environment variables are
// ignored: a proxy is used only when the request names one. Every exchange has deadlines:
// the connection (name look-up included) and any stretch without received bytes.
// Depends on support only, so it can move to a shared place when another program needs it.
// Tests: tests/commands/http_commands_test.cpp
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/event_loop.h"
#include "support/result.h"

namespace runner_commands {

struct THttpRequest {
  std::string Url;
  bool HeadOnly = false;
  std::optional<long> Port;  // used when the URL names no port
  // Proxy: none when ProxyHost is empty.
  std::string ProxyHost;
  long ProxyPort = 8080;
  bool ProxyAuthorization = false;
  std::string ProxyUser, ProxyPassword;
  // Basic authorization with the web server.
  bool Authorization = false;
  std::string UserName, Password;
  int TimeoutMs = 60000;  // connect, and the longest stretch without received bytes
  std::string UserAgent;
};

struct THttpResponse {
  long Status = 0;
  std::string StatusLine;                // "HTTP/1.1 200 OK", without the line end
  std::vector<std::string> HeaderLines;  // the fields of the final response, without line ends
  // The value of the first field of that name (case-insensitive), trimmed; empty when none.
  std::string Header(std::string_view name) const;
  // "404 Not Found": the status line after the protocol version.
  std::string StatusText() const;
};

// One exchange. The body of the response (GET) is written to `bodyFd` as it arrives; pass -1
// for none. The worker starts in the constructor; the destructor cancels and waits for it.
class THttpExchange {
 public:
  THttpExchange(support::TEventLoop& loop, THttpRequest request, int bodyFd);
  ~THttpExchange();
  THttpExchange(const THttpExchange&) = delete;
  THttpExchange& operator=(const THttpExchange&) = delete;

  bool Done() const { return done_.load(); }
  // Asks the worker to stop; it ends within about a second.
  void Cancel() { cancel_.store(true); }
  // Waits for the worker, then its outcome: the response, or the error with its message.
  const support::Result<THttpResponse>& Outcome();

 private:
  void Run();

  support::TEventLoop& loop_;
  THttpRequest request_;
  int bodyFd_;
  std::atomic<bool> done_{false};
  std::atomic<bool> cancel_{false};
  std::optional<support::Result<THttpResponse>> outcome_;  // written by the worker
  std::thread worker_;
};

}  // namespace runner_commands
