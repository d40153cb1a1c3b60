#pragma once
// Socket error codes in the WinSock number space. The engine's messages are keyed by these
// numbers, so every errno and getaddrinfo code the socket layer meets is mapped onto one; one
// table gives each number its text and the engine error a session reports for it.
// Tests: tests/engine/socket_errors_test.cpp, tests/engine/ftp_paths_test.cpp (the table)
#include <cstdint>
#include <string>

#include "engine/ftp_codes.h"
#include "support/result.h"

namespace engine {

namespace wsa {
inline constexpr std::uint16_t kInterrupted = 10004;       // WSAEINTR
inline constexpr std::uint16_t kAccessDenied = 10013;      // WSAEACCES
inline constexpr std::uint16_t kBadPointer = 10014;        // WSAEFAULT
inline constexpr std::uint16_t kInvalidArgument = 10022;   // WSAEINVAL
inline constexpr std::uint16_t kTooManySockets = 10024;    // WSAEMFILE
inline constexpr std::uint16_t kWouldBlock = 10035;        // WSAEWOULDBLOCK
inline constexpr std::uint16_t kInProgress = 10036;        // WSAEINPROGRESS
inline constexpr std::uint16_t kAlready = 10037;           // WSAEALREADY
inline constexpr std::uint16_t kNotSocket = 10038;         // WSAENOTSOCK
inline constexpr std::uint16_t kMessageSize = 10040;       // WSAEMSGSIZE
inline constexpr std::uint16_t kSocketTypeUnsupported = 10044;  // WSAESOCKTNOSUPPORT
inline constexpr std::uint16_t kNotSupported = 10045;      // WSAEOPNOTSUPP
inline constexpr std::uint16_t kFamilyUnsupported = 10047;  // WSAEAFNOSUPPORT
inline constexpr std::uint16_t kAddressInUse = 10048;      // WSAEADDRINUSE
inline constexpr std::uint16_t kAddressNotAvailable = 10049;  // WSAEADDRNOTAVAIL
inline constexpr std::uint16_t kNetworkDown = 10050;       // WSAENETDOWN
inline constexpr std::uint16_t kNetworkUnreachable = 10051;  // WSAENETUNREACH
inline constexpr std::uint16_t kNetworkReset = 10052;      // WSAENETRESET
inline constexpr std::uint16_t kConnectionAborted = 10053;  // WSAECONNABORTED
inline constexpr std::uint16_t kConnectionReset = 10054;   // WSAECONNRESET
inline constexpr std::uint16_t kNoBuffers = 10055;         // WSAENOBUFS
inline constexpr std::uint16_t kAlreadyConnected = 10056;  // WSAEISCONN
inline constexpr std::uint16_t kNotConnected = 10057;      // WSAENOTCONN
inline constexpr std::uint16_t kShutDown = 10058;          // WSAESHUTDOWN
inline constexpr std::uint16_t kTimedOut = 10060;          // WSAETIMEDOUT
inline constexpr std::uint16_t kConnectionRefused = 10061;  // WSAECONNREFUSED
inline constexpr std::uint16_t kNameTooLong = 10063;       // WSAENAMETOOLONG
inline constexpr std::uint16_t kHostDown = 10064;          // WSAEHOSTDOWN
inline constexpr std::uint16_t kHostUnreachable = 10065;   // WSAEHOSTUNREACH
inline constexpr std::uint16_t kSystemCallFailure = 10107;  // WSASYSCALLFAILURE
inline constexpr std::uint16_t kTypeNotFound = 10109;      // WSATYPE_NOT_FOUND
inline constexpr std::uint16_t kHostNotFound = 11001;      // WSAHOST_NOT_FOUND
inline constexpr std::uint16_t kTryAgain = 11002;          // WSATRY_AGAIN
inline constexpr std::uint16_t kNoRecovery = 11003;        // WSANO_RECOVERY
inline constexpr std::uint16_t kNoData = 11004;            // WSANO_DATA
}  // namespace wsa

// The WinSock code for an errno value; 0 for 0. An errno with no counterpart becomes
// WSASYSCALLFAILURE rather than a number that could collide with a meaningful code.
std::uint16_t WinSockFromErrno(int error);
// The WinSock code for a getaddrinfo result (EAI_*); `savedErrno` serves EAI_SYSTEM.
std::uint16_t WinSockFromLookup(int gaiError, int savedErrno);

// An engine error for a socket's WinSock code. `Report` is false for 0 and for 10038 (no
// socket), which the engine does not count as errors; 10057 (not connected) is not reported
// after a QUIT either.
struct TSocketFailure {
  bool Report = false;
  FtpError Code = FtpError::errInternal;
  std::string Text;
};
TSocketFailure FailureFromWinSock(std::uint16_t code, bool quitRequested);

// The failure of a socket call as a value: Code is the WinSock number, Message its text.
support::TError SocketError(std::uint16_t code);
// The WinSock number of such a value; 0 for success.
inline std::uint16_t SocketCode(const support::Status& status) {
  return status ? 0 : static_cast<std::uint16_t>(status.Error().Code);
}
template <class T>
std::uint16_t SocketCode(const support::Result<T>& result) {
  return result ? 0 : static_cast<std::uint16_t>(result.Error().Code);
}

}  // namespace engine
