#pragma once
// The HTTP client of the web-fetch commands: one GET or HEAD exchange through libcurl's multi
// socket interface, driven by the event loop's fd watches and timers: no thread of ours, and
// Cancel ends the exchange at once. A caller waits for Done() in the loop (support/wait_for.h).
// Only http and https are spoken (also on redirects); proxy environment variables are
// ignored: a proxy is used only when the request names one. Every exchange has deadlines:
// the connection (name look-up included) and any stretch without received bytes.
// Depends on support only, so it can move to a shared place when another program needs it.
// Tests: tests/commands/http_commands_test.cpp
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/event_loop.h"
#include "support/result.h"

namespace runner_commands {

struct THttpRequest {
  std::string Url{};
  bool HeadOnly = false;
  std::optional<long> Port{};  // used when the URL names no port
  // Proxy: none when ProxyHost is empty.
  std::string ProxyHost{};
  long ProxyPort = 8080;
  bool ProxyAuthorization = false;
  std::string ProxyUser{}, ProxyPassword{};
  // Basic authorization with the web server.
  bool Authorization = false;
  std::string UserName{}, Password{};
  int TimeoutMs = 60000;  // connect, and the longest stretch without received bytes
  std::string UserAgent{};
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
// for none. The exchange starts in the constructor and runs while the loop is pumped; the
// destructor ends it.
class THttpExchange {
 public:
  THttpExchange(support::TEventLoop& loop, THttpRequest request, int bodyFd);
  ~THttpExchange();
  THttpExchange(const THttpExchange&) = delete;
  THttpExchange& operator=(const THttpExchange&) = delete;

  bool Done() const;
  // Ends the exchange now; its outcome is then the error "Cancelled". Nothing once it is done.
  void Cancel();
  // The outcome (a running exchange is cancelled first): the response, or the error with its
  // message.
  const support::Result<THttpResponse>& Outcome();

 private:
  struct TTransfer;  // keeps libcurl out of this header
  std::unique_ptr<TTransfer> transfer_;
};

}  // namespace runner_commands
