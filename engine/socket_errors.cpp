#include "engine/socket_errors.h"

#include <netdb.h>

#include <cerrno>

namespace engine {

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
    case EAI_SYSTEM: {
      const std::uint16_t code = WinSockFromErrno(savedErrno);
      return code != 0 ? code : wsa::kNoRecovery;
    }
    default: return wsa::kNoRecovery;
  }
}

}  // namespace engine
