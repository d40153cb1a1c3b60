/*
 * Turns IPv4 host names into addresses and back through getaddrinfo and getnameinfo. Each blocking
 * resolver call runs on a detached thread, and the caller waits for it only until its deadline.
 * Dotted addresses are parsed directly, without a thread.
 */
#include "support/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "support/text.h"

namespace support {

namespace {

// Runs `work` on a worker thread and waits for its result until the deadline. A late worker
// finishes into the shared state, which it keeps alive, and nobody reads it.
template <class T>
std::optional<T> RunWithDeadline(std::function<T()> work, int timeoutMs) {
  struct TState {
    std::mutex lock;
    std::condition_variable done;
    std::optional<T> result;
  };
  // Shared ownership lets a worker that finishes after the deadline still write into live state
  // after the caller has returned.
  auto state = std::make_shared<TState>();
  try {
    std::thread([state, work] {
      T value = work();
      std::lock_guard<std::mutex> hold(state->lock);
      state->result = std::move(value);
      state->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return work();  // no thread to be had: look up here, without the deadline
  }
  std::unique_lock<std::mutex> hold(state->lock);
  // The predicate guards against spurious wake-ups; on timeout the result is still empty and
  // nullopt is returned.
  state->done.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                       [&] { return state->result.has_value(); });
  return state->result;
}

bool ParseDotted(const std::string& text, in_addr& out) {
  return inet_pton(AF_INET, text.c_str(), &out) == 1;
}

std::uint32_t LookUpAddress(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
    return kNoAddress;
  // Only the first result is used; s_addr is already in network byte order.
  const std::uint32_t address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return address;
}

std::string LookUpHostName(in_addr address) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr = address;
  char host[NI_MAXHOST];
  // NI_NAMEREQD makes a missing name an error instead of returning the address in numeric form.
  if (getnameinfo(reinterpret_cast<sockaddr*>(&peer), sizeof peer, host, sizeof host, nullptr, 0,
                  NI_NAMEREQD) != 0)
    return {};
  return host;
}

}  // namespace

std::uint32_t ResolveToAddress(std::string_view name, int timeoutMs) {
  const std::string host = Trim(name);
  // An embedded NUL is refused because c_str() would hand the resolver only the text before it.
  if (host.empty() || host.find('\0') != std::string::npos) return kNoAddress;
  in_addr dotted{};
  if (ParseDotted(host, dotted)) return dotted.s_addr;
  // The lambda holds its own copy of the name, which the worker may still read after a timeout.
  return RunWithDeadline<std::uint32_t>([host] { return LookUpAddress(host); }, timeoutMs)
      .value_or(kNoAddress);
}

std::string AddressToHostName(std::string_view address, int timeoutMs) {
  const std::string text(address);
  if (SameText(text, "127.0.0.1")) return "LOCALHOST";
  in_addr dotted{};
  if (text.find('\0') != std::string::npos || !ParseDotted(text, dotted)) return {};
  return RunWithDeadline<std::string>([dotted] { return LookUpHostName(dotted); }, timeoutMs)
      .value_or(std::string());
}

}  // namespace support
