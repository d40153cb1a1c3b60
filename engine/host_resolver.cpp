#include "engine/host_resolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <mutex>
#include <string_view>
#include <utility>

#include "engine/socket_errors.h"
#include "support/lookup_worker.h"
#include "support/text.h"

namespace engine {

namespace {

// RFC 6761: ".invalid" never resolves, so do not ask a resolver that may be unreachable.
bool IsReservedInvalid(std::string_view name) {
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  constexpr std::string_view kTld = "invalid";
  if (name.size() < kTld.size()) return false;
  const std::string_view tail = name.substr(name.size() - kTld.size());
  if (!support::SameText(tail, kTld)) return false;
  return name.size() == kTld.size() || name[name.size() - kTld.size() - 1] == '.';
}

}  // namespace

TLookupOutcome LookUpIPv4(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos || IsReservedInvalid(name))
    return {.Error = wsa::kHostNotFound};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &found);
  const int savedErrno = errno;
  if (rc != 0) return {.Error = WinSockFromLookup(rc, savedErrno)};
  TLookupOutcome outcome{.Error = wsa::kNoData};
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    if (a->ai_family != AF_INET || a->ai_addr == nullptr) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    outcome = {.Error = 0, .Address = address->sin_addr.s_addr};
    break;
  }
  freeaddrinfo(found);
  return outcome;
}

// Shared by the resolver and its job on the look-up worker. The job only ever touches `loop`
// (under the mutex, and only while it is set); the rest belongs to the loop's thread.
struct THostResolver::TRequest {
  std::mutex mutex;
  support::TEventLoop* loop = nullptr;  // cleared by Cancel: the loop may not outlive us
  bool live = true;
  std::function<void(TLookupOutcome)> done;
};

THostResolver::THostResolver(support::TEventLoop& loop, TLookupFunction lookup)
    : loop_(loop), lookup_(lookup ? std::move(lookup) : TLookupFunction(LookUpIPv4)) {}

THostResolver::~THostResolver() { Cancel(); }

std::uint16_t THostResolver::Start(const std::string& name,
                                   std::function<void(TLookupOutcome)> done) {
  Cancel();
  auto request = std::make_shared<TRequest>();
  request->loop = &loop_;
  // The resolver forgets the request before `done` runs, so `done` may start the next one.
  request->done = [this, done = std::move(done)](TLookupOutcome outcome) {
    request_.reset();
    done(outcome);
  };
  const bool queued = support::RunOnLookupWorker([request, name, lookup = lookup_] {
    {
      // Cancelled while queued: the worker has better things to do.
      const std::lock_guard lock(request->mutex);
      if (request->loop == nullptr) return;
    }
    const TLookupOutcome outcome = lookup(name);
    const std::lock_guard lock(request->mutex);
    if (request->loop == nullptr) return;
    request->loop->Post(
        [request, outcome] {
          if (!request->live) return;
          request->live = false;
          const auto deliver = std::move(request->done);
          deliver(outcome);
        },
        support::EventClass::Engine);
  });
  if (!queued) return wsa::kNoBuffers;
  request_ = std::move(request);
  return 0;
}

void THostResolver::Cancel() {
  if (!request_) return;
  {
    const std::lock_guard lock(request_->mutex);
    request_->loop = nullptr;
  }
  request_->live = false;
  request_->done = nullptr;
  request_.reset();
}

}  // namespace engine
