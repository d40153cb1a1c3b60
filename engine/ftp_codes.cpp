// Default texts of the engine's codes and the WinSock error table.
#include "engine/ftp_codes.h"

#include "engine/socket_errors.h"

namespace engine {

std::string DefaultInfoText(FtpInfo info) {
  switch (info) {
    case FtpInfo::infoBusy:
      return "Already busy";
    case FtpInfo::infoCanResume:
      return "This site can resume broken downloads/uploads";
    case FtpInfo::infoLoggedIn:
      return "Logged in";
    case FtpInfo::infoCannotResume:
      return "This site cannot resume broken downloads/uploads";
    case FtpInfo::infoNothingToDo:
      return "Nothing to do";
    case FtpInfo::infoConnected:
    case FtpInfo::infoStatus:
    case FtpInfo::infoResolving:
    case FtpInfo::infoReply:
    case FtpInfo::infoCommand:
    case FtpInfo::infoProgress:
    case FtpInfo::infoTransferEnd:
    case FtpInfo::infoListingEnd:
    case FtpInfo::infoTransferSize:
    case FtpInfo::infoListingStart:
    case FtpInfo::infoEntry:
    case FtpInfo::infoConnecting:
      return {};
  }
  return {};
}

TSocketFailure FailureFromWinSock(std::uint16_t code, bool quitRequested) {
  using enum FtpError;
  const auto failure = [](FtpError error, std::string text) {
    return TSocketFailure{.Report = true, .Code = error, .Text = std::move(text)};
  };
  switch (code) {
    case 0:
    case wsa::kNotSocket:
      return {};
    case wsa::kNetworkDown:
      return failure(errNetDown, "Network is down");
    case wsa::kAccessDenied:
      return failure(errBadAddress, "Invalid address specified");
    case wsa::kInvalidArgument:
      return failure(errInternal, "");
    case wsa::kNetworkReset:
    case wsa::kNoBuffers:
      return failure(errWinsock, "General Winsock Error");
    case wsa::kConnectionAborted:
      return failure(errAborted, "Connection aborted due to timeout or other failure");
    case wsa::kConnectionReset:
      return failure(errReset, "Connection reset by peer");
    case wsa::kNotConnected:
      if (!quitRequested) return failure(errReset, "Connection reset by peer");
      break;
    case wsa::kTimedOut:
      return failure(errTimeout, kTextTimedOut);
    case wsa::kTooManySockets:
      return failure(errNoSockets, "Out of sockets");
    case wsa::kNetworkUnreachable:
      return failure(errNetUnreachable, "Network unreachable");
    case wsa::kAddressNotAvailable:
      return failure(errAddressNotAvailable, "Address not available");
    case wsa::kConnectionRefused:
      return failure(errRefused, "Connection Refused");
    case wsa::kHostNotFound:
    case wsa::kTryAgain:
    case wsa::kNoRecovery:
    case wsa::kNoData:
      return failure(errResolve, "Address resolution error");
    case wsa::kHostUnreachable:
      return failure(errHostUnreachable, "Host unreachable");
    default:
      break;
  }
  return failure(errInternal,
                 "Unexpected internal error (WinSock Error Code: " + std::to_string(code) + ")");
}

}  // namespace engine
