#pragma once
// The one thread of our own: it makes the blocking calls that have no form the event loop
// could wait for (getaddrinfo for the engine's name look-ups). Jobs run one after another in
// the order they were handed over; a job hands its outcome to its loop itself (Post), and
// must drop it when its owner has let go meanwhile. The thread starts on first use and is
// never joined: a job stuck in the resolver must not hold up the program's exit.
// A slow look-up delays the ones queued behind it; every caller has its own deadline.
// Tests: tests/engine/socket_resolve_test.cpp
#include <functional>

namespace support {

// Queues `job` for the worker. False when no worker thread could be started (the job then
// never runs).
bool RunOnLookupWorker(std::function<void()> job);

}  // namespace support
