#pragma once
// Host name and address look-ups (IPv4) for the availability tests of scripts. Each look-up
// blocks the caller, but never longer than its deadline: the resolver runs on a worker thread
// that is left to finish on its own when the deadline passes first.
// Tests: tests/support/name_lookup_test.cpp
#include <cstdint>
#include <string>
#include <string_view>

namespace support {

// "No address": the all-ones value (so the broadcast address 255.255.255.255 counts as none).
inline constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;
inline constexpr int kLookupTimeoutMs = 10000;

// The IPv4 address of a dotted address or a host name, in network byte order; kNoAddress for
// an empty name, a failed look-up or one that missed its deadline.
std::uint32_t ResolveToAddress(std::string_view name, int timeoutMs = kLookupTimeoutMs);
// The host name of a dotted IPv4 address by reverse look-up; "LOCALHOST" for "127.0.0.1"
// without a look-up; empty when there is none (or the text is not an address).
std::string AddressToHostName(std::string_view address, int timeoutMs = kLookupTimeoutMs);

}  // namespace support
