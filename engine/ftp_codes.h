#pragma once
// The FTP engine's published numbers: info, error and need codes (fixed values the runner and
// the transcript control depend on), the proxy and transfer enumerations, the default text of
// each code. The WinSock errors' texts are in engine/socket_errors.h.
// Tests: tests/engine/ftp_paths_test.cpp (texts)
#include <cstdint>
#include <string>

namespace engine {

enum class FtpInfo : int {
  infoConnected = 0,
  infoStatus = 1,
  infoResolving = 2,
  infoReply = 3,
  infoCommand = 4,
  infoBusy = 5,
  infoCanResume = 6,
  infoProgress = 7,
  infoTransferEnd = 9,
  infoListingEnd = 10,
  infoLoggedIn = 11,
  infoTransferSize = 12,
  infoListingStart = 13,
  infoEntry = 14,
  infoCannotResume = 15,
  infoConnecting = 17,
  infoNothingToDo = 18,
  infoTlsEstablished = 19,  // the control connection's TLS: protocol and cipher
};

enum class FtpError : int {
  errQuit = 0,
  errNetDown = 1,
  errBadAddress = 2,
  errInternal = 3,
  errWinsock = 4,
  errAborted = 5,
  errReset = 6,
  errTimeout = 7,
  errNoSockets = 8,
  errNetUnreachable = 9,
  errAddressNotAvailable = 10,
  errRefused = 11,
  errCommand = 12,
  errResolve = 15,
  errHostUnreachable = 17,
  errNoServer = 18,
  errLocalOpen = 20,
  errLocalWrite = 21,
  errLocalRead = 22,
  errNoRemoteName = 23,
  errGreeting = 25,
  errLogin = 26,
  errDataConnection = 27,
  errResume = 28,
  errRefusedFile = 29,
};

enum class TMFtpInfoNeeded : int {
  needAccount = 0,
  needServer = 1,
  needResumeMode = 3,
  needPassword = 4,
  needUsername = 5,
};

enum class TMFtpProxyType {
  proxyNone,
  proxyHost,
  proxyHostUser,
  proxyOpen,
  proxySite,
  proxyUserSite,
  proxyGateway,
};

enum class TMFtpTransferType { AsciiTransfer, BinaryTransfer, AutoMode };

// The operation that runs (PendingOperation); the transcript control tests 19 and 23.
enum class TFtpOperation : int {
  None = 0,
  Login = 1,
  ChangeDir = 2,
  MakeDir = 3,
  RemoveDir = 5,
  Delete = 7,
  Download = 10,
  Upload = 12,
  List = 14,
  Rename = 15,
  ChangeDirUp = 17,
  KeepAliveNoop = 19,
  KeepAliveList = 23,
  Relay = 24,  // a transfer between two servers (TMFtp::Relay); fires no event of its own
};

// The text an info takes when none is given; empty for codes whose text always comes along.
std::string DefaultInfoText(FtpInfo info);

inline constexpr const char* kTextNotConnected = "Not connected to server";
inline constexpr const char* kTextDisconnected = "Disconnected";
inline constexpr const char* kTextAccessDenied = "Access denied or file not found";
inline constexpr const char* kTextTimedOut = "Connection timed out";
inline constexpr const char* kTextInterrupted = "Interrupted";
inline constexpr const char* kTextBadArgument =
    "Command not sent: its argument holds a CR, LF or NUL character";

}  // namespace engine
