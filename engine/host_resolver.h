#pragma once
// Asynchronous IPv4 name look-up for the socket layer: getaddrinfo runs on the look-up worker
// (support/lookup_worker.h) and its outcome is posted back to the event loop. A cancelled (or
// destroyed) look-up never delivers, even when the worker finishes later; the worker then
// touches nothing of ours.
// Tests: tests/engine/socket_resolve_test.cpp
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "support/event_loop.h"

namespace engine {

struct TLookupOutcome {
  std::uint16_t Error = 0;    // WinSock code; 0 = resolved
  std::uint32_t Address = 0;  // first IPv4 address, network byte order
};

// Runs on the look-up worker; blocking is fine there.
using TLookupFunction = std::function<TLookupOutcome(const std::string& name)>;

// getaddrinfo for IPv4 stream addresses. Names under ".invalid" fail at once (RFC 6761), and
// so does an empty name or one holding a NUL byte.
TLookupOutcome LookUpIPv4(const std::string& name);

class THostResolver {
 public:
  // `lookup` defaults to LookUpIPv4; tests pass one they control.
  explicit THostResolver(support::TEventLoop& loop, TLookupFunction lookup = {});
  ~THostResolver();
  THostResolver(const THostResolver&) = delete;
  THostResolver& operator=(const THostResolver&) = delete;

  // Starts a look-up whose outcome reaches `done` on a later pump of the loop (engine class).
  // Returns 0, or a WinSock code when the worker could not be started (then `done` never runs).
  std::uint16_t Start(const std::string& name, std::function<void(TLookupOutcome)> done);
  // Forgets the running look-up; its outcome is discarded whenever it comes.
  void Cancel();
  bool Pending() const { return request_ != nullptr; }

 private:
  struct TRequest;
  support::TEventLoop& loop_;
  TLookupFunction lookup_;
  std::shared_ptr<TRequest> request_;
};

}  // namespace engine
