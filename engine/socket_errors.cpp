/*
 * Maps errno values and getaddrinfo results onto WinSock numbers, then gives each number the text
 * and engine error a session reports for it. WinSockFromErrno and WinSockFromLookup produce the
 * codes. One row table, searched by FindRow, serves both FailureFromWinSock, which decides whether
 * a session counts the code as an error, and SocketError, which builds the error value a socket
 * call returns. A code with no row gets a message that names its number.
 */
#include "engine/socket_errors.h"

#include <netdb.h>

#include <cerrno>

namespace engine {

// Zero stays zero, so success never reads as an error. Distinct errno values can share one code,
// as EACCES and EPERM do. Any errno without a case falls to WSASYSCALLFAILURE.
std::uint16_t WinSockFromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case EINTR: return wsa::kInterrupted;
    case EACCES:
    case EPERM: return wsa::kAccessDenied;
    case EFAULT: return wsa::kBadPointer;
    case EINVAL: return wsa::kInvalidArgument;
    case EMFILE:
    case ENFILE: return wsa::kTooManySockets;
    case EAGAIN: return wsa::kWouldBlock;  // EWOULDBLOCK is the same value on Linux
    case EINPROGRESS: return wsa::kInProgress;
    case EALREADY: return wsa::kAlready;
    case EBADF:
    case ENOTSOCK: return wsa::kNotSocket;
    case EMSGSIZE: return wsa::kMessageSize;
    case ESOCKTNOSUPPORT:
    case EPROTONOSUPPORT: return wsa::kSocketTypeUnsupported;
    case EOPNOTSUPP: return wsa::kNotSupported;
    case EAFNOSUPPORT: return wsa::kFamilyUnsupported;
    case EADDRINUSE: return wsa::kAddressInUse;
    case EADDRNOTAVAIL: return wsa::kAddressNotAvailable;
    case ENETDOWN: return wsa::kNetworkDown;
    case ENETUNREACH: return wsa::kNetworkUnreachable;
    case ENETRESET: return wsa::kNetworkReset;
    case ECONNABORTED: return wsa::kConnectionAborted;
    // A send after the peer went away: WinSock reports the reset, and so do we.
    case EPIPE:
    case ECONNRESET: return wsa::kConnectionReset;
    case ENOBUFS:
    case ENOMEM: return wsa::kNoBuffers;
    case EISCONN: return wsa::kAlreadyConnected;
    case ENOTCONN: return wsa::kNotConnected;
    case ESHUTDOWN: return wsa::kShutDown;
    case ETIMEDOUT: return wsa::kTimedOut;
    case ECONNREFUSED: return wsa::kConnectionRefused;
    case ENAMETOOLONG: return wsa::kNameTooLong;
    case EHOSTDOWN: return wsa::kHostDown;
    case EHOSTUNREACH: return wsa::kHostUnreachable;
    default: return wsa::kSystemCallFailure;
  }
}

// Zero means the look-up succeeded. Every failure gets a nonzero code, and unlisted EAI values
// become kNoRecovery.
std::uint16_t WinSockFromLookup(int gaiError, int savedErrno) {
  switch (gaiError) {
    case 0: return 0;
    case EAI_NONAME: return wsa::kHostNotFound;
    case EAI_AGAIN: return wsa::kTryAgain;
    case EAI_FAIL: return wsa::kNoRecovery;
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return wsa::kNoData;
    case EAI_MEMORY: return wsa::kNoBuffers;
    case EAI_FAMILY: return wsa::kFamilyUnsupported;
    case EAI_SOCKTYPE: return wsa::kSocketTypeUnsupported;
    case EAI_SERVICE: return wsa::kTypeNotFound;
    case EAI_BADFLAGS: return wsa::kInvalidArgument;
    // EAI_SYSTEM leans on the errno the caller saved right after getaddrinfo. If that errno was 0,
    // kNoRecovery is used instead, so a failed look-up never returns the success code.
    case EAI_SYSTEM: {
      const std::uint16_t code = WinSockFromErrno(savedErrno);
      return code != 0 ? code : wsa::kNoRecovery;
    }
    default: return wsa::kNoRecovery;
  }
}

namespace {

// One table row per WinSock number.
struct TSocketErrorRow {
  std::uint16_t Code;
  // Only the kNotSocket row has this false, so its failures vanish from FailureFromWinSock.
  bool Report;  // counts as an error of the session
  FtpError Error;
  const char* Text;
};

using enum FtpError;

// Every WinSock number a socket call or notification can carry, with the event it becomes.
// A number without a row is an internal error that names it.
constexpr TSocketErrorRow kSocketErrors[] = {
    {.Code = wsa::kNotSocket, .Report = false, .Error = errInternal, .Text = "No socket"},
    {.Code = wsa::kNetworkDown, .Report = true, .Error = errNetDown, .Text = "Network is down"},
    {.Code = wsa::kAccessDenied, .Report = true, .Error = errBadAddress,
     .Text = "Invalid address specified"},
    {.Code = wsa::kInvalidArgument, .Report = true, .Error = errInternal, .Text = ""},
    {.Code = wsa::kNetworkReset, .Report = true, .Error = errWinsock,
     .Text = "General Winsock Error"},
    {.Code = wsa::kNoBuffers, .Report = true, .Error = errWinsock, .Text = "General Winsock Error"},
    {.Code = wsa::kConnectionAborted, .Report = true, .Error = errAborted,
     .Text = "Connection aborted due to timeout or other failure"},
    {.Code = wsa::kConnectionReset, .Report = true, .Error = errReset,
     .Text = "Connection reset by peer"},
    {.Code = wsa::kNotConnected, .Report = true, .Error = errReset,
     .Text = "Connection reset by peer"},
    {.Code = wsa::kTimedOut, .Report = true, .Error = errTimeout, .Text = kTextTimedOut},
    {.Code = wsa::kTooManySockets, .Report = true, .Error = errNoSockets, .Text = "Out of sockets"},
    {.Code = wsa::kNetworkUnreachable, .Report = true, .Error = errNetUnreachable,
     .Text = "Network unreachable"},
    {.Code = wsa::kAddressNotAvailable, .Report = true, .Error = errAddressNotAvailable,
     .Text = "Address not available"},
    {.Code = wsa::kConnectionRefused, .Report = true, .Error = errRefused,
     .Text = "Connection Refused"},
    {.Code = wsa::kHostNotFound, .Report = true, .Error = errResolve,
     .Text = "Address resolution error"},
    {.Code = wsa::kTryAgain, .Report = true, .Error = errResolve,
     .Text = "Address resolution error"},
    {.Code = wsa::kNoRecovery, .Report = true, .Error = errResolve,
     .Text = "Address resolution error"},
    {.Code = wsa::kNoData, .Report = true, .Error = errResolve, .Text = "Address resolution error"},
    {.Code = wsa::kHostUnreachable, .Report = true, .Error = errHostUnreachable,
     .Text = "Host unreachable"},
};

// Linear search over the table; the first row with the code wins. A missing row gives nullptr,
// which both callers turn into the unexpected-error text.
const TSocketErrorRow* FindRow(std::uint16_t code) {
  for (const TSocketErrorRow& row : kSocketErrors) {
    if (row.Code == code) return &row;
  }
  return nullptr;
}

// For example, 10004 (kInterrupted), which has no row, gives "Unexpected internal error (WinSock
// Error Code: 10004)".
std::string UnexpectedText(std::uint16_t code) {
  return "Unexpected internal error (WinSock Error Code: " + std::to_string(code) + ")";
}

}  // namespace

// Checks run in order: success, then the QUIT case, then the table lookup, then the row's Report
// flag. A default TSocketFailure has Report false.
TSocketFailure FailureFromWinSock(std::uint16_t code, bool quitRequested) {
  if (code == 0) return {};
  // After QUIT the server may close first: a send that finds no connection is expected.
  if (code == wsa::kNotConnected && quitRequested) {
    return {.Report = true, .Code = errInternal, .Text = UnexpectedText(code)};
  }
  const TSocketErrorRow* row = FindRow(code);
  // Codes the socket layer can produce but the table lacks, such as 10035 or 10048, end here as
  // errInternal with a text that names the number.
  if (row == nullptr) return {.Report = true, .Code = errInternal, .Text = UnexpectedText(code)};
  if (!row->Report) return {};
  // The row's text can be empty, as for 10022. In that case the failure carries an empty Text,
  // unlike SocketError.
  return {.Report = true, .Code = row->Error, .Text = row->Text};
}

// Code keeps the WinSock number itself, so SocketCode can read it back unchanged.
support::TError SocketError(std::uint16_t code) {
  const TSocketErrorRow* row = FindRow(code);
  // The row's text is used unless the row is missing or its text is empty. For example, 10038
  // gives "No socket", while 10022, whose text is empty, gets the unexpected-error message naming
  // 10022.
  return {code, row != nullptr && *row->Text != '\0' ? row->Text : UnexpectedText(code)};
}

}  // namespace engine
